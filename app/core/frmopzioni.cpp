/*
 * Builds the options dialog in code and moves settings between the program's registry key and its
 * widgets. The constructor lays out the widgets before Form_Load fills them from the stored
 * values. The left-hand list then picks one of four pages of a tab widget whose headings are
 * hidden. Browsing, clearing and the radio buttons change only m_percorsoLogo and strStampaPagato.
 * Apart from emptying a logo setting whose file is gone, nothing is written until cmdOK_Click
 * stores all seven values, puts the earlier ones back if the settings file refuses a write, and
 * only then publishes the logo path in core::vars() and closes.
 */
#include "app/core/frmopzioni.h"

#include "app/core/connessione.h"
#include "app/core/crypt.h"
#include "app/core/fileutil.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/tabelle/masterdata.h"
#include "platform/ui/prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Reads one value of the program's key under HKEY_LOCAL_MACHINE, as text.
QString leggi(const QString &valore)
{
    return core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(core::ChiaveProgramma),
                               valore)
        .toString();
}

// Writes one text value to the same key; when causa is given it can receive the reason for a
// refused write, which cmdOK_Click uses to decide whether to roll back.
bool scrivi(const QString &valore, const QString &dato,
            std::optional<platform::ErroreFile> *causa = nullptr)
{
    return core::ScriviRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(core::ChiaveProgramma),
                                valore, dato, core::REG_SZ, causa);
}

QLabel *etichetta(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton *pulsante(QWidget *parent, const QString &name, const QString &text, const QString &tooltip)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    // With auto-default off, a focused button does not become the dialog's default, so Enter typed
    // in a text box does not press it.
    button->setAutoDefault(false);
    return button;
}

QLineEdit *casella(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// The index of the "StampaPagato" option that a stored text names: a number rounded to the
// nearest whole one, halves to the even one; anything else, and a number with no option, is "0".
int indiceStampaPagato(const QString &testo)
{
    bool numerico = false;
    // The C locale reads the decimal point as '.' whatever the user's locale, and trimming lets
    // surrounding spaces pass: " 1.5 " reads as 1.5.
    const double valore = QLocale::c().toDouble(testo.trimmed(), &numerico);
    if (!numerico)
        return 0;
    const double indice = std::nearbyint(valore);
    // Worked: "1.5" gives 2, "2.5" gives 2 and "3" gives 0; "-0.4" rounds to -0, which passes the
    // test and becomes 0.
    return indice >= 0 && indice <= 2 ? int(indice) : 0;
}

} // namespace

frmOpzioni::frmOpzioni(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpzioni"));
    setWindowTitle(QStringLiteral("Selezione immagine aziendale"));
    // Form_Load fills widgets that must already exist, so creaInterfaccia has to run first.
    creaInterfaccia();
    Form_Load();
}

frmOpzioni::~frmOpzioni() = default;

void frmOpzioni::Mostra()
{
    // Parented to the main window and kept on the stack: exec blocks until the dialog closes, and
    // it is destroyed on return.
    frmOpzioni dialog(frmMain::instance());
    dialog.exec();
}

void frmOpzioni::creaInterfaccia()
{
    VerticalMenu1 = new QListWidget(this);
    VerticalMenu1->setObjectName(QStringLiteral("VerticalMenu1"));
    VerticalMenu1->addItems({QStringLiteral("Logo"), QStringLiteral("Varie"), QStringLiteral("Pagato"),
                             QStringLiteral("Fattura")});
    VerticalMenu1->setFixedWidth(120);
    // List rows count from 0 but the handler takes items from 1: clicking "Pagato" (row 2) passes
    // 3, which shows page 2.
    connect(VerticalMenu1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { VerticalMenu1_MenuItemClick(1, VerticalMenu1->row(item) + 1); });

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The section menu chooses the page: the tab headings would say the same twice.
    SSTab1->tabBar()->hide();

    // Page 0: the logo.
    auto *paginaLogo = new QWidget;
    imgLogo = etichetta(paginaLogo, QStringLiteral("imgLogo"), QString());
    imgLogo->setFixedSize(360, 170);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    Label2 = etichetta(paginaLogo, QStringLiteral("Label2"),
                       QStringLiteral("Dimensioni ottimali   ( Altezza: 170px  -  Larghezza: 360px )"));
    cmdSfoglia = pulsante(paginaLogo, QStringLiteral("cmdSfoglia"), QStringLiteral("Sfoglia Immagini"),
                          QStringLiteral("Sfoglia il risorse del computer per cercare l'immagine"));
    cmdCancellaImmagine = pulsante(paginaLogo, QStringLiteral("cmdCancellaImmagine"),
                                   QStringLiteral("Cancella"), QStringLiteral("Cancella l'immagine"));
    auto *layoutLogo = new QVBoxLayout(paginaLogo);
    layoutLogo->addWidget(imgLogo, 0, Qt::AlignHCenter);
    layoutLogo->addWidget(Label2, 0, Qt::AlignHCenter);
    auto *pulsantiLogo = new QHBoxLayout;
    pulsantiLogo->addStretch();
    pulsantiLogo->addWidget(cmdSfoglia);
    pulsantiLogo->addWidget(cmdCancellaImmagine);
    pulsantiLogo->addStretch();
    layoutLogo->addLayout(pulsantiLogo);
    layoutLogo->addStretch();
    connect(cmdSfoglia, &QPushButton::clicked, this, &frmOpzioni::cmdSfoglia_Click);
    connect(cmdCancellaImmagine, &QPushButton::clicked, this, &frmOpzioni::cmdCancellaImmagine_Click);

    const QStringList testiLabel3 = {QStringLiteral("Note in pie di Fattura"),
                                     QStringLiteral("Riga 1 scritta in grassetto"),
                                     QStringLiteral("Riga 2"),
                                     QStringLiteral("Riga 3"),
                                     QStringLiteral("Tipo Documento default"),
                                     QStringLiteral("Controllo automatico aggiornamenti")};
    // The six labels are made without a parent; the grid layouts below give each its page as
    // parent, 0 to 3 on the Fattura page and 4 and 5 on Varie.
    for (int i = 0; i < testiLabel3.size(); ++i)
        Label3.append(etichetta(nullptr, QStringLiteral("Label3_%1").arg(i), testiLabel3[i]));

    // Page 1: the default document kind and the update check.
    auto *paginaVarie = new QWidget;
    // The kind is given to new invoices: it stops at their column's width.
    txtTipoDocumento
            = casella(paginaVarie, QStringLiteral("txtTipoDocumento"), masterdata::width::DocumentText);
    chkAggiornamenti = new QCheckBox(QStringLiteral("Controllo automatico aggiornamenti"), paginaVarie);
    chkAggiornamenti->setObjectName(QStringLiteral("chkAggiornamenti"));
    auto *layoutVarie = new QGridLayout(paginaVarie);
    layoutVarie->addWidget(Label3[4], 0, 0);
    layoutVarie->addWidget(txtTipoDocumento, 0, 1);
    layoutVarie->addWidget(Label3[5], 1, 0);
    layoutVarie->addWidget(chkAggiornamenti, 1, 1);
    layoutVarie->setRowStretch(2, 1);

    // Page 2: the "Pagato" stamp.
    auto *paginaPagato = new QWidget;
    Frame1 = new QGroupBox(QStringLiteral("Stampa  \"Pagato\"  in fattura"), paginaPagato);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const QString testiPagato[3] = {
        QStringLiteral("Automatico      ( stampa \"Pagato\" se tutte le scadenze sono Saldate )"),
        QStringLiteral("Mai                  ( Non stampa mai la scritta \"Pagato\" )"),
        QStringLiteral("Sempre            ( Stampa sempre la scritta \"Pagato\" )"),
    };
    // The group is exclusive, so once Form_Load checks one option only one stays checked; each
    // button's id is its index, 0 to 2.
    m_gruppoPagato = new QButtonGroup(this);
    auto *layoutFrame = new QVBoxLayout(Frame1);
    for (int i = 0; i < 3; ++i) {
        optStampaPagato[i] = new QRadioButton(testiPagato[i], Frame1);
        optStampaPagato[i]->setObjectName(QStringLiteral("optStampaPagato_%1").arg(i));
        m_gruppoPagato->addButton(optStampaPagato[i], i);
        layoutFrame->addWidget(optStampaPagato[i]);
    }
    // idClicked gives that id, kept as the same text "0", "1" or "2" that Form_Load sets and
    // cmdOK_Click saves.
    connect(m_gruppoPagato, &QButtonGroup::idClicked, this,
            [this](int indice) { strStampaPagato = QString::number(indice); });
    auto *layoutPagato = new QVBoxLayout(paginaPagato);
    layoutPagato->addWidget(Frame1);
    layoutPagato->addStretch();

    // Page 3: the invoice's footer lines.
    auto *paginaFattura = new QWidget;
    txtRiga1 = casella(paginaFattura, QStringLiteral("txtRiga1"), core::LunghezzaTestoRegistro);
    txtRiga2 = casella(paginaFattura, QStringLiteral("txtRiga2"), core::LunghezzaTestoRegistro);
    txtRiga3 = casella(paginaFattura, QStringLiteral("txtRiga3"), core::LunghezzaTestoRegistro);
    auto *layoutFattura = new QGridLayout(paginaFattura);
    layoutFattura->addWidget(Label3[0], 0, 0, 1, 2);
    layoutFattura->addWidget(Label3[1], 1, 0);
    layoutFattura->addWidget(txtRiga1, 1, 1);
    layoutFattura->addWidget(Label3[2], 2, 0);
    layoutFattura->addWidget(txtRiga2, 2, 1);
    layoutFattura->addWidget(Label3[3], 3, 0);
    layoutFattura->addWidget(txtRiga3, 3, 1);
    layoutFattura->setRowStretch(4, 1);

    // Pages must stay in the menu's order, since menu item n shows page n - 1; addTab also gives
    // each parentless page the tab widget as parent.
    SSTab1->addTab(paginaLogo, QStringLiteral("Logo"));
    SSTab1->addTab(paginaVarie, QStringLiteral("Varie"));
    SSTab1->addTab(paginaPagato, QStringLiteral("Pagato"));
    SSTab1->addTab(paginaFattura, QStringLiteral("Fattura"));

    cmdOK = pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("Conferma"),
                     QStringLiteral("Chiude e salva le modifiche"));
    cmdCancel = pulsante(this, QStringLiteral("cmdCancel"), QStringLiteral("Annulla"),
                         QStringLiteral("Chiude senza salvare le eventuali modifiche"));
    connect(cmdOK, &QPushButton::clicked, this, &frmOpzioni::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOpzioni::cmdCancel_Click);

    auto *corpo = new QHBoxLayout;
    corpo->addWidget(VerticalMenu1);
    corpo->addWidget(SSTab1, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(corpo, 1);
    layout->addLayout(pulsanti);
}

void frmOpzioni::Form_Load()
{
    core::Variabili &v = core::vars();
    const QString logo = leggi(QStringLiteral("Logo"));
    // A stored path is used only while its file still exists; it then goes both to m_percorsoLogo,
    // for saving, and to the shared variables at once.
    if (!logo.isEmpty() && core::EsisteFileFS(logo)) {
        mostraLogo(logo);
        m_percorsoLogo = logo;
        v.strPercorsoLogo = logo;
    } else {
        if (!logo.isEmpty()) {
            platform::MsgBox(QStringLiteral("Il File immagine associato non è stato trovato!\n") + logo
                                 + QStringLiteral("\nSelezionare un percorso valido!"),
                             platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
            // The file is gone: the setting is emptied at once, whatever the user does next.
            scrivi(QStringLiteral("Logo"), QString());
        }
        // With no usable path the main window's logo is shown and an empty path is kept, which
        // cmdOK_Click stores as empty.
        mostraLogoPredefinito();
        m_percorsoLogo.clear();
        v.strPercorsoLogo.clear();
    }

    txtTipoDocumento->setText(leggi(QStringLiteral("TipoDocumento")));
    // A missing or empty stored kind falls back to the default text.
    if (txtTipoDocumento->text().isEmpty())
        txtTipoDocumento->setText(QStringLiteral("Fattura Immediata"));

    txtRiga1->setText(leggi(QStringLiteral("Riga1")));
    txtRiga2->setText(leggi(QStringLiteral("Riga2")));
    txtRiga3->setText(leggi(QStringLiteral("Riga3")));

    // The index is always 0 to 2, a valid option slot; strStampaPagato is rebuilt from it, so a
    // stored "2.0" is saved back as "2".
    const int indice = indiceStampaPagato(leggi(QStringLiteral("StampaPagato")));
    strStampaPagato = QString::number(indice);
    optStampaPagato[indice]->setChecked(true);

    // Only the exact text "Yes" checks the box, the value cmdOK_Click writes; any other or missing
    // value leaves it unchecked.
    chkAggiornamenti->setChecked(leggi(QStringLiteral("AutoUpdate")) == QLatin1String("Yes"));

    // Each opening starts on the Logo page with its menu row selected.
    SSTab1->setCurrentIndex(0);
    VerticalMenu1->setCurrentRow(0);
}

void frmOpzioni::mostraLogo(const QString &percorso)
{
    QPixmap immagine(percorso);
    // A file that cannot be read as an image leaves the box empty; the callers set m_percorsoLogo
    // either way.
    if (immagine.isNull()) {
        imgLogo->clear();
        return;
    }
    // Scaled into the label's fixed 360 x 170 with proportions kept: a 720 x 170 picture shows at
    // 360 x 85.
    imgLogo->setPixmap(immagine.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmOpzioni::mostraLogoPredefinito()
{
    // With no main window there is no default picture, and the box is left empty.
    if (frmMain *main = frmMain::instance())
        imgLogo->setPixmap(
            main->imgLogoFattura.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgLogo->clear();
}

void frmOpzioni::VerticalMenu1_MenuItemClick(int, int menuItem)
{
    // menuNumber is ignored, and an item outside 1 to the page count leaves the current page as it
    // is.
    if (menuItem >= 1 && menuItem <= SSTab1->count())
        SSTab1->setCurrentIndex(menuItem - 1);
}

void frmOpzioni::cmdSfoglia_Click()
{
    const QString percorso = core::ScegliFileJpeg();
    // An empty result changes nothing.
    if (percorso.isEmpty())
        return;
    if (!core::EsisteFileFS(percorso)) {
        platform::MsgBox(QStringLiteral("Il file selezionato non è stato trovato!"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return;
    }
    mostraLogo(percorso);
    // Only the pending path changes; the shared logo and the setting wait for Conferma.
    m_percorsoLogo = percorso;
}

void frmOpzioni::cmdCancellaImmagine_Click()
{
    // Clearing leaves an empty box rather than the default logo; once confirmed, the empty path
    // makes the next opening show the default one.
    imgLogo->clear();
    m_percorsoLogo.clear();
}

void frmOpzioni::cmdOK_Click()
{
    // The seven settings in writing order; a rollback restores them in that same order.
    const QList<std::pair<QString, QString>> valori{
        {QStringLiteral("Logo"), m_percorsoLogo},
        {QStringLiteral("TipoDocumento"), txtTipoDocumento->text()},
        {QStringLiteral("Riga1"), txtRiga1->text()},
        {QStringLiteral("Riga2"), txtRiga2->text()},
        {QStringLiteral("Riga3"), txtRiga3->text()},
        {QStringLiteral("StampaPagato"), strStampaPagato},
        {QStringLiteral("AutoUpdate"),
         chkAggiornamenti->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No")}};
    // Every value is written even after a refusal, which has had its notice; the dialog then
    // stays open with what the user typed, so that nothing is lost.
    bool scritto = true;
    // Each successful write adds its name and the value read just before it, which is what a
    // rollback writes back.
    QList<std::pair<QString, QString>> precedenti;
    for (const auto &[nome, dato] : valori) {
        const QString prima = leggi(nome);
        std::optional<platform::ErroreFile> causa;
        if (scrivi(nome, dato, &causa)) {
            precedenti.append({nome, prima});
            continue;
        }
        // Without a reason, nothing written so far is put back.
        scritto = false;
        if (!causa)
            continue;
        // The settings file takes no more: what this confirm wrote before is put back, so that
        // the file holds either the earlier settings or all of these.
        for (const auto &[giaScritto, vecchio] : precedenti)
            scrivi(giaScritto, vecchio, nullptr);
        // Worked: if Logo and TipoDocumento were written and Riga1 fails with a reason, both get
        // their earlier values back, this message names the settings file and the reason, and the
        // dialog stays open.
        platform::MsgBox(QStringLiteral("Impossibile salvare le impostazioni in ") + core::percorsoRegistro()
                             + u'\n' + causa->delProgramma().testo(),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return;
    }
    // Any refusal keeps the dialog open and leaves the shared logo as it was.
    if (!scritto)
        return;
    // Invoices printed from now on use the logo confirmed here.
    core::vars().strPercorsoLogo = m_percorsoLogo;
    // Closing with acceptance ends the exec in Mostra.
    accept();
}

void frmOpzioni::cmdCancel_Click()
{
    // Closes without writing; a logo setting emptied when the dialog opened stays empty.
    reject();
}
