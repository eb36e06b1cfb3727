#include "platform/ui/scritturafile.h"
#include "platform/ui/testsupport/limitefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace platform;

namespace {

QByteArray leggi(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<mancante>");
}

bool scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly) && file.write(dati) == dati.size();
}

// What a write says: nothing on success.
QString esito(const std::optional<ErroreFile> &errore)
{
    return errore ? errore->testo() : QString();
}

mode_t modo(const QString &percorso)
{
    struct stat info{};
    return ::stat(QFile::encodeName(percorso).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QString sistema(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

const QString Rifiuto = QStringLiteral(
    "Il nome scelto non è quello di un file ordinario (è una cartella, un dispositivo, una pipe o un "
    "collegamento a uno di questi) e non viene sostituito: scegliere un altro nome.");

} // namespace

// The one writer of the files the user asks for, and the sentences of its failures.
class TestScritturaFile : public QObject
{
    Q_OBJECT

private slots:
    // A new file gets the data; a file replaced gets them whole and keeps its permissions; a
    // link keeps being a link, its file gets the data. Nothing else is left in the folder.
    void scriveESostituisce()
    {
        QTemporaryDir cartella;
        const QString nuovo = cartella.filePath("nuovo.pdf");
        QCOMPARE(esito(scriviFile(nuovo, "uno")), QString());
        QCOMPARE(leggi(nuovo), QByteArray("uno"));

        const QString vecchio = cartella.filePath("vecchio.pdf");
        QVERIFY(scrivi(vecchio, "contenuto vecchio e lungo"));
        QCOMPARE(::chmod(QFile::encodeName(vecchio).constData(), 0640), 0);
        QCOMPARE(esito(scriviFile(vecchio, "due")), QString());
        QCOMPARE(leggi(vecchio), QByteArray("due"));
        QCOMPARE(modo(vecchio), mode_t(0640));

        const QString collegamento = cartella.filePath("collegamento.pdf");
        QVERIFY(QFile::link(vecchio, collegamento));
        QCOMPARE(esito(scriviFile(collegamento, "tre")), QString());
        QVERIFY(QFileInfo(collegamento).isSymLink());
        QCOMPARE(leggi(vecchio), QByteArray("tre"));

        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 (QStringList{"collegamento.pdf", "nuovo.pdf", "vecchio.pdf"}));
    }

    // A write that fails says why in the user's words, with the system's text below them as
    // detail; what was at the target stays as it was and no half-written file is left. A target
    // that is not a regular file is refused without a write.
    void fallimenti_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("prepara");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("testo");

        QTest::newRow("cartella mancante")
            << "manca/x.pdf" << "" << ENOENT
            << "La cartella scelta non esiste: sceglierne una esistente o crearla, poi riprovare.\n\n"
               "Dettaglio: " + sistema(ENOENT);
        QTest::newRow("un file nel percorso")
            << "file.txt/x.pdf" << "" << ENOTDIR
            << "Una parte del percorso scelto non è una cartella: scegliere una cartella esistente, "
               "poi riprovare.\n\nDettaglio: " + sistema(ENOTDIR);
        QTest::newRow("file troppo grande")
            << "file.txt" << "limite" << EFBIG
            << "Il file è troppo grande per il disco o per i limiti dell'utente: salvarlo su un altro "
               "disco, poi riprovare.\n\nDettaglio: " + sistema(EFBIG);
        QTest::newRow("cartella") << "cartella" << "" << 0 << Rifiuto;
        QTest::newRow("collegamento a una cartella") << "alla cartella.pdf" << "" << 0 << Rifiuto;
        QTest::newRow("pipe") << "pipe" << "" << 0 << Rifiuto;
        QTest::newRow("collegamento a una pipe") << "alla pipe.pdf" << "" << 0 << Rifiuto;
    }

    void fallimenti()
    {
        QFETCH(QString, nome);
        QFETCH(QString, prepara);
        QFETCH(int, numero);
        QFETCH(QString, testo);

        QTemporaryDir cartella;
        const QDir dir(cartella.path());
        QVERIFY(scrivi(dir.filePath("file.txt"), "prima"));
        QVERIFY(dir.mkdir("cartella"));
        QVERIFY(QFile::link(dir.filePath("cartella"), dir.filePath("alla cartella.pdf")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("pipe"), dir.filePath("alla pipe.pdf")));
        const auto elenco = [&dir] {
            return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList prima = elenco();

        std::optional<ErroreFile> errore;
        {
            std::optional<testing::LimiteFile> limite;
            if (prepara == "limite")
                limite.emplace(1024);
            errore = scriviFile(dir.filePath(nome), QByteArray(4096, 'x'));
        }
        QVERIFY(errore);
        QCOMPARE(errore->numero, numero);
        QCOMPARE(errore->testo(), testo);

        QCOMPARE(elenco(), prima);
        QCOMPARE(leggi(dir.filePath("file.txt")), QByteArray("prima"));
        QVERIFY(QFileInfo(dir.filePath("cartella")).isDir());
        QVERIFY(QDir(dir.filePath("cartella")).isEmpty());
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("pipe")).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    // The try of a program's own write leaves what is there as it was, and says why it fails.
    void provaSenzaToccare()
    {
        QTemporaryDir cartella;
        const QString esistente = cartella.filePath("stampa.pdf");
        QVERIFY(scrivi(esistente, "prima"));
        QCOMPARE(esito(provaScrittura(esistente)), QString());
        QCOMPARE(leggi(esistente), QByteArray("prima"));
        QCOMPARE(esito(provaScrittura(cartella.filePath("nuova.pdf"))), QString());
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stampa.pdf"});

        const std::optional<ErroreFile> errore = provaScrittura(cartella.filePath("manca/stampa.pdf"));
        QVERIFY(errore);
        QCOMPARE(errore->numero, ENOENT);
        QCOMPARE(errore->frase, fraseErroreFile(ENOENT));
    }

    // The try for room beside a file answers as the disk would to a file of that size (here: a
    // size past the files the process may write), and leaves nothing behind.
    void provaSpazioAccanto()
    {
        QTemporaryDir cartella;
        const QString esistente = cartella.filePath("registro.ini");
        QVERIFY(scrivi(esistente, "prima"));
        QCOMPARE(esito(provaSpazio(esistente, 8192)), QString());
        std::optional<ErroreFile> errore;
        {
            const testing::LimiteFile limite(4096);
            QCOMPARE(esito(provaSpazio(esistente, 1024)), QString());
            errore = provaSpazio(esistente, 8192);
        }
        QVERIFY(errore);
        QCOMPARE(errore->numero, EFBIG);
        QCOMPARE(errore->testo(), fraseErroreFile(EFBIG) + "\n\nDettaglio: " + sistema(EFBIG));
        QCOMPARE(esito(provaSpazio(cartella.filePath("manca/registro.ini"), 1)),
                 ErroreFile::diSistema(ENOENT).testo());
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"registro.ini"});
        QCOMPARE(leggi(esistente), QByteArray("prima"));
    }
};

QTEST_GUILESS_MAIN(TestScritturaFile)
#include "tst_scritturafile.moc"
