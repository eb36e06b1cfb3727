#pragma once

#include <QString>

class ListaImmagini;
class QComboBox;

namespace db {
class Recordset;
}

// Pictures stored in the database, shown in lists and combo boxes.
namespace core {

// Adds to `immagini` the picture of field campoBlob of every row of rs, from its current row to
// its end, under the upper-cased value of field campoChiave; rows whose picture field is Null
// or empty add nothing. The pictures are read from the field's bytes, with no file in between.
// True when rs has rows (or cannot count them) and the list holds at least one picture. A key
// already in the list, or bytes that are no picture, show the generic error box and give false
// (what was added so far stays).
bool CaricaImmaginiLista(ListaImmagini &immagini, db::Recordset *rs, const QString &campoBlob,
                         const QString &campoChiave);

// Fills the contact-kind combo: "Qualsiasi" first (key "Qualsiasi"), then each contact kind of
// REPERIBILI_COSTANTI with the key of its position from 2 followed by its name ("2TELEFONO"),
// its name as text, and its picture from `immagini` when the list holds any. The item's key is
// its Qt::UserRole data. A failure shows the generic error box; the combo keeps what was added.
void CaricaComboReperibili(QComboBox *combo, const ListaImmagini &immagini);

} // namespace core
