#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace core {

// `predefinito` when `valore` is Null or an empty text; otherwise `valore` unchanged
// (a number stays a number). Without `predefinito`, an empty text.
QVariant Nz(const QVariant &valore, const QVariant &predefinito = QVariant(QString()));

// Gives the control the focus when it is visible and enabled; never fails.
void SetFocusSicuro(QWidget *controllo);

// The number in the Italian form, thousands grouped, halves rounded away from zero:
// 2 decimals for modo 2, core's iDecimali for modo 3, 6 for any other modo.
// Null and an empty text give "0"; a text that is not a number is given back unchanged.
QString FormattaNumero(const QVariant &valore, int modo);

} // namespace core
