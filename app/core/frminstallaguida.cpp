/*
 * Offers to install the online guide from the product disc or to open its download address.
 * `leggiVolumiOttici` merges three sources: the mount table, the volume-name links and the
 * `/dev/sr*` drives. `volumiDelSistema` feeds it the real ones, and `setElencoVolumi` can replace
 * the whole list. `Form_Load` fills the combo with the volumes, selects the first disc whose label
 * matches the product name and sets both buttons' state and captions. The CD button runs the
 * installer from the disc's `guida` folder, and the internet button opens the download address.
 */
#include "app/core/frminstallaguida.h"

#include "app/core/fileutil.h"
#include "app/core/frmmain.h"
#include "app/core/gestioneerrori.h"
#include "platform/ui/prompter.h"
#include "platform/ui/shell.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

const QString frmInstallaGuida::IndirizzoDownload
    = QStringLiteral("https://www.marnok.it/applicazioni/sicure/Vendaro/GuidaOnLine.exe");

namespace {

// This name is compared case-insensitively with volume labels and entry texts.
const QString NomeCdProdotto = QStringLiteral("VENDARO");
const QString CaptionInstalla = QStringLiteral("        Installa da CD-ROM         ");
const QString CaptionNonRilevato = QStringLiteral("     CD Vendaro non rilevato      ");
const QString CaptionScarica = QStringLiteral("        Scarica da internet         ");
const QString CaptionSenzaInternet = QStringLiteral("    Connessione internet assente!   ");

// The function-local static starts empty; an empty function means the system's list is used.
ElencoVolumi &elencoInstallato()
{
    static ElencoVolumi elenco;
    return elenco;
}

// The mount table writes a space, a tab, a new line and a backslash as \ooo (octal).
QString decodificaOttale(const QByteArray &campo)
{
    // `i + 3 < size` ensures three digits follow the backslash. For example, "My\040Disc" becomes
    // "My Disc". A backslash not followed by valid octal digits is copied as is.
    QByteArray testo;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            bool ok = false;
            const int codice = campo.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                testo.append(char(codice));
                i += 3;
                continue;
            }
        }
        testo.append(campo[i]);
    }
    // The bytes are in the local 8-bit file-name encoding, so they are decoded as file names are.
    return QFile::decodeName(testo);
}

// udev names the volume-name links with \xHH for the characters a file name cannot hold.
QString decodificaEtichetta(const QString &nome)
{
    QByteArray testo;
    const QByteArray byte = QFile::encodeName(nome);
    for (qsizetype i = 0; i < byte.size(); ++i) {
        // Four bytes are consumed on success (`i += 3` plus the loop step). For example,
        // "My\x20Disc" becomes "My Disc".
        if (byte[i] == '\\' && i + 3 < byte.size() && byte[i + 1] == 'x') {
            bool ok = false;
            const int codice = byte.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                testo.append(char(codice));
                i += 3;
                continue;
            }
        }
        testo.append(byte[i]);
    }
    // Decoding as UTF-8 only after all escapes are joined lets a multi-byte character written as
    // several escapes become one character.
    return QString::fromUtf8(testo);
}

QString canonico(const QString &percorso)
{
    // Resolving links makes a label link, a drive alias and the drive node compare equal. A path
    // that does not exist yields an empty result, so the input is kept unchanged.
    const QString reale = QFileInfo(percorso).canonicalFilePath();
    return reale.isEmpty() ? percorso : reale;
}

QList<VolumeOttico> volumiDelSistema()
{
    QByteArray tabella;
    QFile montaggi(QStringLiteral("/proc/self/mounts"));
    // If the table cannot be read, the drives are still listed, all without a disc.
    if (montaggi.open(QIODevice::ReadOnly))
        tabella = montaggi.readAll();
    QStringList lettori;
    const QDir dev(QStringLiteral("/dev"));
    // Device nodes are not regular files, so `QDir::System` is needed to list them.
    for (const QString &nome : dev.entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files))
        lettori << dev.filePath(nome);
    // sr2 before sr10.
    std::sort(lettori.begin(), lettori.end(), [](const QString &a, const QString &b) {
        // Shorter names sort first, so "/dev/sr2" (8 characters) comes before "/dev/sr10" (9
        // characters); names of equal length sort alphabetically.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return leggiVolumiOttici(tabella, QStringLiteral("/dev/disk/by-label"), lettori);
}

} // namespace

QList<VolumeOttico> leggiVolumiOttici(const QByteArray &tabellaMontaggi, const QString &cartellaEtichette,
                                      const QStringList &lettori)
{
    QHash<QString, QString> etichette; // device -> volume name
    const QDir cartella(cartellaEtichette);
    for (const QFileInfo &link :
         cartella.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        etichette.insert(canonico(link.absoluteFilePath()), decodificaEtichetta(link.fileName()));

    // Optical file systems, device -> first mount point, in the table's order.
    QList<std::pair<QString, QString>> ottici;
    // `simplified()` collapses runs of spaces, so fields are device, mount point and type. Blank
    // or short lines have fewer than three fields and are skipped.
    for (const QByteArray &riga : tabellaMontaggi.split('\n')) {
        const QList<QByteArray> campi = riga.simplified().split(' ');
        if (campi.size() < 3 || (campi[2] != "iso9660" && campi[2] != "udf"))
            continue;
        const QString dispositivo = canonico(decodificaOttale(campi[0]));
        const bool gia = std::any_of(ottici.cbegin(), ottici.cend(),
                                     [&dispositivo](const auto &o) { return o.first == dispositivo; });
        // A device mounted twice keeps only its first mount point.
        if (!gia)
            ottici.append({dispositivo, decodificaOttale(campi[1])});
    }

    const auto montaggio = [&ottici](const QString &dispositivo) -> QString {
        for (const auto &[d, punto] : std::as_const(ottici)) {
            if (d == dispositivo)
                return punto;
        }
        return {};
    };

    QList<VolumeOttico> volumi;
    QStringList visti;
    for (const QString &lettore : lettori) {
        const QString dispositivo = canonico(lettore);
        visti << dispositivo;
        // The drive keeps its given name for display, while lookups use the resolved path. The
        // label is set only for a mounted disc.
        VolumeOttico volume{lettore, montaggio(dispositivo), {}};
        if (volume.pronto())
            volume.etichetta = etichette.value(dispositivo);
        volumi.append(volume);
    }
    // Optical mounts not backed by a listed drive, such as a mounted image, follow with their
    // resolved device path.
    for (const auto &[dispositivo, punto] : std::as_const(ottici)) {
        if (!visti.contains(dispositivo))
            volumi.append({dispositivo, punto, etichette.value(dispositivo)});
    }
    return volumi;
}

QList<VolumeOttico> VolumiOttici()
{
    // A replacement list, when one is installed, takes precedence over the system's.
    return elencoInstallato() ? elencoInstallato()() : volumiDelSistema();
}

ElencoVolumi setElencoVolumi(ElencoVolumi elenco)
{
    // `std::exchange` installs the new list and hands back the old one, so a caller can put it
    // back.
    return std::exchange(elencoInstallato(), std::move(elenco));
}

frmInstallaGuida::frmInstallaGuida(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInstallaGuida"));
    setWindowTitle(QStringLiteral("Installazione guida"));

    const auto etichetta = [this](const QString &name, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        return label;
    };
    Label1 = etichetta(QStringLiteral("Label1"), QStringLiteral("Guida in linea"));
    QFont titolo = Label1->font();
    titolo.setBold(true);
    titolo.setPointSizeF(titolo.pointSizeF() * 1.4);
    Label1->setFont(titolo);
    Label2
        = etichetta(QStringLiteral("Label2"),
                    QStringLiteral("Sembra che la guida in linea non sia installata nel vostro computer; per "
                                   "questo vi consigliamo di procedere con l'installazione."));
    Label3
        = etichetta(QStringLiteral("Label3"),
                    QStringLiteral("Potete scegliere se installare la guida scaricandola da internet oppure "
                                   "installandola dal vostro cd.rom di installazione."));
    Image1 = etichetta(QStringLiteral("Image1"), QString());
    Image1->setPixmap(QPixmap(QStringLiteral(":/immagini/icons/TMAIN32_FATTUREON.png")));

    cboSeleziona = new QComboBox(this);
    cboSeleziona->setObjectName(QStringLiteral("cboSeleziona"));
    // `activated` fires only on a user's choice, not on `setCurrentIndex`, so `Form_Load` calls
    // the handler itself.
    connect(cboSeleziona, &QComboBox::activated, this, &frmInstallaGuida::cboSeleziona_Click);

    cmdCDROM = new QPushButton(CaptionInstalla, this);
    cmdCDROM->setObjectName(QStringLiteral("cmdCDROM"));
    cmdCDROM->setAutoDefault(false);
    connect(cmdCDROM, &QPushButton::clicked, this, &frmInstallaGuida::cmdCDROM_Click);
    cmdInternet = new QPushButton(CaptionScarica, this);
    cmdInternet->setObjectName(QStringLiteral("cmdInternet"));
    cmdInternet->setAutoDefault(false);
    connect(cmdInternet, &QPushButton::clicked, this, &frmInstallaGuida::cmdInternet_Click);

    auto *testi = new QVBoxLayout;
    testi->addWidget(Label1);
    testi->addWidget(Label2);
    testi->addWidget(Label3);
    testi->addStretch();
    auto *alto = new QHBoxLayout;
    alto->addWidget(Image1, 0, Qt::AlignTop);
    alto->addLayout(testi, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdCDROM);
    pulsanti->addWidget(cmdInternet);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(alto, 1);
    layout->addWidget(cboSeleziona);
    layout->addLayout(pulsanti);

    // The widgets must exist before `Form_Load` fills and enables them.
    Form_Load();
}

frmInstallaGuida::~frmInstallaGuida() = default;

void frmInstallaGuida::Mostra()
{
    // The dialog lives on the stack, parented to the main window, and is destroyed when `exec()`
    // returns.
    frmInstallaGuida dialog(frmMain::instance());
    dialog.exec();
}

void frmInstallaGuida::Form_Load()
{
    cmdCDROM->setEnabled(false);
    bool trovato = false;
    // The loop stops at the first product disc, so volumes listed after it get no entry.
    for (const VolumeOttico &volume : VolumiOttici()) {
        if (volume.pronto()) {
            const QString voce = volume.etichetta.isEmpty()
                                     ? volume.puntoMontaggio
                                     : volume.puntoMontaggio + QStringLiteral(" - ") + volume.etichetta;
            cboSeleziona->addItem(voce, volume.puntoMontaggio);
            if (volume.etichetta.toUpper() == NomeCdProdotto) {
                cboSeleziona->setCurrentIndex(cboSeleziona->count() - 1);
                cboSeleziona_Click();
                trovato = true;
                break;
            }
        } else {
            // An empty drive's entry carries empty data, which `cboSeleziona_Click` rejects.
            cboSeleziona->addItem(volume.dispositivo + QStringLiteral(" Nessun cd rilevato"), QString());
        }
    }
    if (!trovato) {
        // Index -1 leaves no entry selected even when entries exist, so the CD button stays
        // disabled.
        cboSeleziona->setCurrentIndex(-1);
        cmdCDROM->setText(CaptionNonRilevato);
    }

    const bool connesso = core::InternetConnesso();
    cmdInternet->setEnabled(connesso);
    cmdInternet->setText(connesso ? CaptionScarica : CaptionSenzaInternet);
}

void frmInstallaGuida::cboSeleziona_Click()
{
    // All three tests must pass. An entry's text ends with its label when it has one; an
    // unlabelled disc passes only if its mount-point path itself ends with the product name.
    const bool prodotto = cboSeleziona->currentIndex() >= 0
                          && !cboSeleziona->currentData().toString().isEmpty()
                          && cboSeleziona->currentText().toUpper().endsWith(NomeCdProdotto);
    cmdCDROM->setEnabled(prodotto);
    cmdCDROM->setText(prodotto ? CaptionInstalla : CaptionNonRilevato);
}

void frmInstallaGuida::cmdCDROM_Click()
{
    const QString disco = cboSeleziona->currentData().toString();
    const QString cartella = core::AggiungiBarraFinale(disco) + QStringLiteral("guida");
    const QString installatore = cartella + QStringLiteral("/GuidaOnLine.exe");
    // An empty mount point, or a missing installer, goes to the manual-instructions message
    // instead.
    if (!disco.isEmpty() && core::EsisteFileFS(installatore)) {
        if (!platform::programStarter().start(installatore, {}, cartella)) {
            // Nothing was started: the dialog stays open so the user can try the download.
            core::ErroreGenerico(Errore(
                0, QStringLiteral("Impossibile avviare il programma di installazione: ") + installatore));
            return;
        }
        platform::MsgBox(QStringLiteral("Installazione completata!"), platform::MsgButtons::OkOnly,
                         platform::MsgIcon::Information);
    } else {
        platform::MsgBox(installatore
                             + QStringLiteral("\nPercorso non riconosciuto!"
                                              "\nInstallare manualmente la guida da risorse del computer"
                                              "\nAprire il cd-rom 'Vendaro', poi la cartella guida infine "
                                              "doppio click sul file 'GuidaOnLine.exe'"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
    }
    // The dialog closes both after a start and after the instructions; only a failed start returns
    // early and keeps it open.
    accept();
}

void frmInstallaGuida::cmdInternet_Click()
{
    // The dialog closes whatever `ApriDocumento` does with the address.
    core::ApriDocumento(IndirizzoDownload);
    accept();
}
