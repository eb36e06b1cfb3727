/*
 * Builds the record-form toolbars from string keys: one static table maps a key to its caption and
 * tooltip, another maps it to the base name of its two picture files. Each button is a QAction
 * that is found again by its objectName. A click and clickButton both reach the form through the
 * ButtonClick signal, which carries the action. dress can be applied to any QToolBar, and it only
 * fills in pictures for actions that have none yet.
 */
#include "app/core/recordtoolbar.h"

#include <QAction>
#include <QPixmap>

namespace {

// A key that is matched exactly, with its caption (the ampersand marks the mnemonic letter) and
// its tooltip. An entry with an empty caption, such as "Check", gives a button with no text.
struct KnownButton
{
    const char *key;
    const char *caption;
    const char *toolTip;
};

// Captions and tooltips that the record forms give their buttons, in toolbar order.
// "Cerca" is worded by each form; "C&erca" is the common wording.
const KnownButton knownButtons[] = {
    {"Primo", "&Primo", "Primo record"},
    {"Indietro", "I&ndietro", "Record precedente"},
    {"Cerca", "C&erca", ""},
    {"Avanti", "A&vanti", "Record successivo"},
    {"Ultimo", "&Ultimo", "Ultimo record"},
    {"Elimina", "E&limina", "Elimina definitivamente il record selezionato"},
    {"Aggiungi", "&Aggiungi", "Aggiungi un nuovo record"},
    {"Modifica", "&Modifica", "Modifica il record selezionato"},
    {"Aggiorna", "Aggio&rna", "Aggiorna tutta la finestra"},
    {"Chiudi", "&Chiudi", "Esci"},
    {"Conferma", "&Conferma", ""},
    {"Annulla", "&Annulla", ""},
    {"Scheda", "&Scheda", "Stampa la scheda del soggetto selezionato"},
    {"Check", "", ""},
    {"EditMenu", "", ""},
};

// Linear, case-sensitive search over knownButtons. For example, "primo" finds nothing here and
// becomes a button captioned "primo", while picture still gives it the PRIMO files because picture
// ignores case.
const KnownButton *knownButton(const QString &key)
{
    for (const KnownButton &known : knownButtons) {
        if (key == QLatin1String(known.key))
            return &known;
    }
    return nullptr;
}

// The picture of each button key, by the base name of its two files (TREC24_<name>OFF.png,
// the quiet one, and TREC24_<name>ON.png, the lit one).
const std::pair<const char *, const char *> pictureNames[] = {
    {"Primo", "PRIMO"},
    {"Indietro", "INDIETRO"},
    {"Precedente", "INDIETRO"},
    {"Avanti", "AVANTI"},
    {"Successivo", "AVANTI"},
    {"Ultimo", "ULTIMO"},
    {"Cerca", "CERCA"},
    {"Elimina", "ELIMINA"},
    {"Aggiungi", "AGGIUNGI"},
    {"Modifica", "MODIFICA"},
    {"Aggiorna", "AGGIORNA"},
    {"Chiudi", "CHIUDI"},
    {"Esci", "CHIUDI"},
    {"Conferma", "CONFERMA"},
    {"Annulla", "ANNULLA"},
    {"Scheda", "SCHEDA"},
    {"Stampa", "STAMPA"},
    {"Attivi", "ATTIVI"},
    {"Filtra", "FILTRA"},
    {"Pulisci", "PULISCI"},
    {"Carica", "CARICA"},
    {"Scarica", "SCARICA"},
    {"Nuovo Articolo", "NUOVO"},
    {"Inserire Quantita", "INSERISCI"},
    {"Origine", "ORIGINE"},
    {"Paga", "PAGA"},
    {"Visualizza", "VISUALIZZA"},
};

} // namespace

RecordToolbar::RecordToolbar(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("tlbBase"));
    setMovable(false);
    setFloatable(false);
    // dress runs before any button exists, so its picture loop finds nothing at this point;
    // buttons added later get their picture from addButton itself.
    dress(this);
}

// Delegating to the parent-only constructor means the toolbar is already dressed when the buttons
// are added.
RecordToolbar::RecordToolbar(const QStringList &keys, QWidget *parent)
    : RecordToolbar(parent)
{
    addButtons(keys);
}

void RecordToolbar::addButtons(const QStringList &keys)
{
    for (const QString &key : keys) {
        // Only an exact "-" makes a separator; " - " or an empty string becomes a button with that
        // text as its key.
        if (key == QLatin1String("-"))
            addSeparator();
        else
            addButton(key);
    }
}

QAction *RecordToolbar::addButton(const QString &key)
{
    const KnownButton *known = knownButton(key);
    // An unknown key also serves as the caption, with no tooltip.
    if (!known)
        return addButton(key, key, QString());
    return addButton(key, QString::fromUtf8(known->caption), QString::fromUtf8(known->toolTip));
}

QAction *RecordToolbar::addButton(const QString &key, const QString &caption, const QString &toolTip)
{
    // picture gives a null icon for a key without a picture, which makes a text-only button.
    QAction *action = addAction(picture(key), caption);
    action->setObjectName(key);
    action->setToolTip(toolTip);
    // These are hidden rather than left out, so button() still finds them by key and they can be
    // shown later.
    if (key == QLatin1String("Conferma") || key == QLatin1String("Annulla"))
        action->setVisible(false);
    // The lambda captures the action so that the handler learns which button fired; because `this`
    // is the context object, the connection is dropped when the toolbar is destroyed.
    connect(action, &QAction::triggered, this, [this, action] { emit ButtonClick(action); });
    return action;
}

QAction *RecordToolbar::button(const QString &key) const
{
    return button(this, key);
}

QAction *RecordToolbar::button(const QToolBar *toolbar, const QString &key)
{
    // An empty key returns nullptr before the scan, so an action with no objectName is never
    // matched.
    if (!toolbar || key.isEmpty())
        return nullptr;
    const QList<QAction *> actions = toolbar->actions();
    for (QAction *action : actions) {
        // Exact, case-sensitive match; when keys are duplicated, the action added first wins.
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

void RecordToolbar::clickButton(QAction *button)
{
    // A null button emits nothing, so a caller may pass button(key) straight through even when
    // that key is absent.
    if (button)
        emit ButtonClick(button);
}

QString RecordToolbar::defaultCaption(const QString &key)
{
    const KnownButton *known = knownButton(key);
    return known ? QString::fromUtf8(known->caption) : QString();
}

QString RecordToolbar::defaultToolTip(const QString &key)
{
    const KnownButton *known = knownButton(key);
    return known ? QString::fromUtf8(known->toolTip) : QString();
}

QIcon RecordToolbar::picture(const QString &key)
{
    for (const auto &[known, name] : pictureNames) {
        // Several keys share one picture: "Esci" and "Chiudi" both load TREC24_CHIUDI. The first
        // matching row wins.
        if (key.compare(QLatin1String(known), Qt::CaseInsensitive) != 0)
            continue;
        // The pictures come from Qt's resource system; a file that is not there gives a null
        // QPixmap for that mode.
        const QString base = QStringLiteral(":/immagini/icons/TREC24_") + QLatin1String(name);
        QIcon icon;
        icon.addPixmap(QPixmap(base + QStringLiteral("OFF.png")), QIcon::Normal);
        // A toolbar button shows its Active picture under the pointer; the disabled one is
        // drawn greyed from the Normal picture.
        icon.addPixmap(QPixmap(base + QStringLiteral("ON.png")), QIcon::Active);
        return icon;
    }
    return QIcon();
}

void RecordToolbar::dress(QToolBar *toolbar)
{
    if (!toolbar)
        return;
    toolbar->setIconSize(QSize(PictureSize, PictureSize));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A layout gives a widget whose horizontal policy cannot shrink at least its size hint,
    // which for a toolbar is the width of its shown buttons.
    QSizePolicy policy = toolbar->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    toolbar->setSizePolicy(policy);
    const QList<QAction *> actions = toolbar->actions();
    for (QAction *action : actions) {
        // Only actions still without an icon get one, so a picture the form set itself survives a
        // later dress. Separators are skipped because their objectName names no picture.
        if (action->icon().isNull() && !action->isSeparator())
            action->setIcon(picture(action->objectName()));
    }
}
