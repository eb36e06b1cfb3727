#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// An optical drive, or an optical file system mounted from elsewhere (an image, say).
struct VolumeOttico
{
    QString dispositivo;    // "/dev/sr0"
    QString puntoMontaggio; // where its disc is mounted; empty when the drive holds none
    QString etichetta;      // the disc's volume name
    bool pronto() const { return !puntoMontaggio.isEmpty(); }
    bool operator==(const VolumeOttico &) const = default;
};

// The machine's optical volumes, in the order the system lists its drives.
QList<VolumeOttico> VolumiOttici();
// Replaces the list (tests); an empty one puts back the real one. Returns the previous one.
using ElencoVolumi = std::function<QList<VolumeOttico>()>;
ElencoVolumi setElencoVolumi(ElencoVolumi elenco);
// The list from its sources: the mount table (as in /proc/self/mounts), the folder of the
// volume-name links (/dev/disk/by-label) and the optical drives (/dev/sr0, ...). Each drive comes
// first, in the given order, with its disc when one is mounted; then the other iso9660 and udf
// mounts.
QList<VolumeOttico> leggiVolumiOttici(const QByteArray &tabellaMontaggi, const QString &cartellaEtichette,
                                      const QStringList &lettori);

// The dialog offered when the online guide is missing ("Installazione guida"): it starts the
// guide's installer from the product disc (volume name "VENDARO") or opens its download address.
class frmInstallaGuida : public QDialog
{
    Q_OBJECT

public:
    explicit frmInstallaGuida(QWidget *parent = nullptr);
    ~frmInstallaGuida() override;

    // The guide command's fallback: a new dialog, shown modally.
    static void Mostra();

    static const QString IndirizzoDownload;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Image1 = nullptr;
    QComboBox *cboSeleziona = nullptr;
    QPushButton *cmdCDROM = nullptr;
    QPushButton *cmdInternet = nullptr;

    void cboSeleziona_Click();
    void cmdCDROM_Click();
    void cmdInternet_Click();

private:
    void Form_Load();
};
