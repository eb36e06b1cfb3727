/*
 * Tests the file helpers inside a fresh temporary folder, with a FakePrompter that records each
 * message box and answers from a queue. It covers the trailing-slash helpers, AssicuraPercorso
 * creating each missing level or reporting where it stopped, CopiaFile with its overwrite and
 * wildcard rules, EsisteFileFS, the JPEG chooser filtering the chosen name by extension, and the
 * replaceable internet test and shell opener. init() and cleanup() create and delete the folder
 * and the prompter around every test function, so no file or message carries over between tests.
 */
#include "app/core/fileutil.h"

#include "platform/ui/testsupport/doubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// Truncates any earlier content. QVERIFY2 inside a void helper marks the test failed but returns
// only from this helper.
void scriviFile(const QString &percorso, const QByteArray &contenuto)
{
    QFile file(percorso);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(percorso));
    file.write(contenuto);
}

QByteArray leggiFile(const QString &percorso)
{
    QFile file(percorso);
    // A missing or unreadable file reads as the marker "<mancante>", so "no file" can be compared
    // with QCOMPARE like any content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<mancante>");
}

// The title expected on CopiaFile's boxes.
const QString TitoloCopia = QStringLiteral("Copia File  [Marnok Varazerozoz]");

} // namespace

// Folder and file helpers, the JPEG chooser, the internet test and the shell hand-over.
class tst_File : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and deleted in cleanup, so each test function starts from an empty folder.
    QTemporaryDir *cartella = nullptr;
    platform::FakePrompter *prompter = nullptr;

    // Absolute path of a name inside the temporary folder; the name may contain slashes.
    QString percorso(const QString &relativo) const { return cartella->filePath(relativo); }

private slots:
    void init()
    {
        cartella = new QTemporaryDir;
        QVERIFY(cartella->isValid());
        prompter = new platform::FakePrompter;
    }

    void cleanup()
    {
        // QTemporaryDir removes its folder and contents when deleted.
        delete prompter;
        delete cartella;
    }

    void barraFinale_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("senza");
        QTest::addColumn<QString>("con");
        // An empty path stays empty when stripped, but becomes "/" when a slash is added.
        QTest::newRow("vuoto") << ""
                               << ""
                               << "/";
        QTest::newRow("senza barra") << "/dati/copie"
                                     << "/dati/copie"
                                     << "/dati/copie/";
        QTest::newRow("con barra") << "/dati/copie/"
                                   << "/dati/copie"
                                   << "/dati/copie/";
        // Only one slash is removed: "/dati//" becomes "/dati/", and a path already ending in "/"
        // gets no second one.
        QTest::newRow("due barre, ne toglie una") << "/dati//"
                                                  << "/dati/"
                                                  << "/dati//";
        // The root alone strips to an empty string.
        QTest::newRow("radice") << "/"
                                << ""
                                << "/";
    }

    void barraFinale()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, senza);
        QFETCH(QString, con);
        QCOMPARE(core::TogliBarraFinale(percorso), senza);
        QCOMPARE(core::AggiungiBarraFinale(percorso), con);
    }

    void assicuraPercorsoTroppoCorto_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::newRow("vuoto") << "";
        QTest::newRow("due caratteri") << "ab";
        QTest::newRow("radice e lettera") << "/a";
    }

    void assicuraPercorsoTroppoCorto()
    {
        QFETCH(QString, percorso);
        // The working directory moves into the temporary folder, so a short relative path that got
        // created would land there and fail the emptiness check. It is restored before any check
        // can return early.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(cartella->path());
        QString p = percorso;
        core::AssicuraPercorso(p);
        QDir::setCurrent(cwd);
        // Each input of two characters or fewer gets one critical box, keeps its string unchanged
        // and creates nothing.
        QCOMPARE(prompter->texts(), QStringList{"Inserire un Percorso completo e valido!"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
        QCOMPARE(p, percorso);
        QVERIFY(QDir(cartella->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void assicuraPercorsoCreaOgniLivello()
    {
        // The path is taken by reference, and the trailing slash is stripped from the caller's
        // string: "A/B/C/" comes back as "A/B/C".
        QString p = percorso(QStringLiteral("A/B/C/"));
        core::AssicuraPercorso(p);
        QCOMPARE(prompter->messages.size(), 0);
        QCOMPARE(p, percorso(QStringLiteral("A/B/C")));
        QVERIFY(QFileInfo(percorso(QStringLiteral("A"))).isDir());
        QVERIFY(QFileInfo(percorso(QStringLiteral("A/B"))).isDir());
        QVERIFY(QFileInfo(percorso(QStringLiteral("A/B/C"))).isDir());

        // Already there: nothing is created and nothing is said.
        scriviFile(percorso(QStringLiteral("A/B/C/f.txt")), "x");
        // On a path that already exists no box appears and the file inside survives, so existing
        // levels are not recreated.
        QString again = percorso(QStringLiteral("A/B/C"));
        core::AssicuraPercorso(again);
        QCOMPARE(prompter->messages.size(), 0);
        QCOMPARE(leggiFile(percorso(QStringLiteral("A/B/C/f.txt"))), QByteArray("x"));
    }

    void assicuraPercorsoLivelloImpossibile()
    {
        // A file stands where a folder should be.
        scriviFile(percorso(QStringLiteral("A")), "file");
        QString p = percorso(QStringLiteral("A/B"));
        // Creating A/B stops at A, which is a file. The one critical box gives that level with a
        // slash, the full path asked for, and errno EEXIST with the system's own text.
        core::AssicuraPercorso(p);
        QCOMPARE(prompter->messages.size(), 1);
        const platform::Message &m = prompter->last();
        QCOMPARE(m.icon, platform::MsgIcon::Critical);
        QCOMPARE(m.title, QStringLiteral("Assicura Esistenza Path  [Marnok Varazerozoz]"));
        QCOMPARE(m.text, QStringLiteral("Punto di interruzione:   %1/\nPercorso da assicurare:  %2\n\n"
                                        "Errore Nr: %3\nDescritto come: %4")
                             .arg(percorso(QStringLiteral("A")), p)
                             .arg(EEXIST)
                             .arg(QString::fromLocal8Bit(strerror(EEXIST))));
        // Nothing is created past the point where it stopped.
        QVERIFY(!QFileInfo::exists(percorso(QStringLiteral("A/B"))));
    }

    void copiaFile()
    {
        QDir().mkpath(percorso(QStringLiteral("src")));
        scriviFile(percorso(QStringLiteral("src/db.mdb")), "dati");
        QString origine = percorso(QStringLiteral("src"));
        QString destinazione = percorso(QStringLiteral("dst/sotto"));
        bool sovrascrivi = false;
        // CopiaFile takes both folders by reference and ends each with a slash. It also creates
        // the missing destination levels dst/sotto.
        QVERIFY(core::CopiaFile(origine, destinazione, QStringLiteral("db.mdb"), sovrascrivi));
        QCOMPARE(prompter->messages.size(), 0);
        QCOMPARE(origine, percorso(QStringLiteral("src/")));
        QCOMPARE(destinazione, percorso(QStringLiteral("dst/sotto/")));
        QCOMPARE(leggiFile(percorso(QStringLiteral("dst/sotto/db.mdb"))), QByteArray("dati"));

        // The target is there now: without overwrite it stays as it is.
        scriviFile(percorso(QStringLiteral("src/db.mdb")), "nuovi");
        // A refused copy returns false with an information box naming the full target path, and
        // leaves the old content in place.
        QVERIFY(!core::CopiaFile(origine, destinazione, QStringLiteral("db.mdb"), sovrascrivi));
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, destinazione + QStringLiteral("db.mdb\nGià esistente!"));
        QCOMPARE(prompter->last().title, TitoloCopia);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(leggiFile(percorso(QStringLiteral("dst/sotto/db.mdb"))), QByteArray("dati"));

        // With overwrite it is replaced.
        sovrascrivi = true;
        // sovrascrivi is read again on each call; set to true, it lets the new content "nuovi"
        // replace the target.
        QVERIFY(core::CopiaFile(origine, destinazione, QStringLiteral("db.mdb"), sovrascrivi));
        QCOMPARE(leggiFile(percorso(QStringLiteral("dst/sotto/db.mdb"))), QByteArray("nuovi"));

        // A source that is not there.
        QVERIFY(
            !core::CopiaFile(origine, destinazione, QStringLiteral("manca.mdb"), sovrascrivi));
        // A missing source is reported with the source path, not the destination, and also returns
        // false.
        QCOMPARE(prompter->last().text, origine + QStringLiteral("manca.mdb\nFile inesistente"));
        QCOMPARE(prompter->last().title, TitoloCopia);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(prompter->messages.size(), 2);
    }

    void copiaConCaratteriJolly_data()
    {
        QTest::addColumn<bool>("risposta");
        QTest::newRow("No") << false;
        QTest::newRow("Si") << true;
    }

    void copiaConCaratteriJolly()
    {
        QFETCH(bool, risposta);
        QDir().mkpath(percorso(QStringLiteral("src")));
        QDir().mkpath(percorso(QStringLiteral("dst")));
        scriviFile(percorso(QStringLiteral("src/a.mdb")), "a");
        scriviFile(percorso(QStringLiteral("src/b.mdb")), "b");
        scriviFile(percorso(QStringLiteral("src/c.txt")), "c");
        scriviFile(percorso(QStringLiteral("dst/a.mdb")), "vecchio");
        // One answer is queued for the single question CopiaFile asks.
        prompter->answers.enqueue(risposta ? platform::MsgResult::Yes : platform::MsgResult::No);

        QString origine = percorso(QStringLiteral("src"));
        QString destinazione = percorso(QStringLiteral("dst"));
        bool sovrascrivi = false;
        // A wildcard with overwrite off asks to enable it, defaulting to No. The answer decides
        // the result and is written back into sovrascrivi. On Yes every *.mdb is copied and
        // dst/a.mdb is replaced; on No nothing is copied. c.txt never matches.
        QCOMPARE(core::CopiaFile(origine, destinazione, QStringLiteral("*.mdb"), sovrascrivi),
                 risposta);
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, QStringLiteral("Per procedere con un carattere speciale [* o ?]\n"
                                                       "è necessario abilitare la sovrascrittura.\n"
                                                       "Procedere la copia con le eventuali sostituzioni "
                                                       "dei file?"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Question);
        QCOMPARE(prompter->last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(prompter->last().defaultButton, platform::DefaultNo);
        QCOMPARE(sovrascrivi, risposta);
        QCOMPARE(leggiFile(percorso(QStringLiteral("dst/a.mdb"))), risposta ? QByteArray("a") : "vecchio");
        QCOMPARE(leggiFile(percorso(QStringLiteral("dst/b.mdb"))), risposta ? QByteArray("b") : "<mancante>");
        QVERIFY(!QFileInfo::exists(percorso(QStringLiteral("dst/c.txt"))));
    }

    void copiaJollySenzaCorrispondenze()
    {
        QDir().mkpath(percorso(QStringLiteral("src")));
        QString origine = percorso(QStringLiteral("src"));
        QString destinazione = percorso(QStringLiteral("dst"));
        bool sovrascrivi = true;
        // With overwrite already on, no question is asked. A pattern matching nothing is reported
        // as a missing file under the source path.
        QVERIFY(!core::CopiaFile(origine, destinazione, QStringLiteral("*.mdb"), sovrascrivi));
        QCOMPARE(prompter->texts(), QStringList{origine + QStringLiteral("*.mdb\nFile inesistente")});
    }

    void esisteFileFS()
    {
        scriviFile(percorso(QStringLiteral("f.jpg")), "x");
        // True only for an existing regular file. A folder, a missing name, a path under a file
        // and an empty string all give false, and none opens a box.
        QVERIFY(core::EsisteFileFS(percorso(QStringLiteral("f.jpg"))));
        QVERIFY(!core::EsisteFileFS(cartella->path()));
        QVERIFY(!core::EsisteFileFS(percorso(QStringLiteral("manca.jpg"))));
        QVERIFY(!core::EsisteFileFS(percorso(QStringLiteral("f.jpg/sotto"))));
        QVERIFY(!core::EsisteFileFS(QString()));
        QCOMPARE(prompter->messages.size(), 0);
    }

    void scegliFileJpeg_data()
    {
        QTest::addColumn<QString>("scelto");
        QTest::addColumn<QString>("atteso");
        // An empty chosen name stands for a cancelled dialog and gives an empty result.
        QTest::newRow("annullato") << ""
                                   << "";
        QTest::newRow("jpg") << "/img/logo.jpg"
                             << "/img/logo.jpg";
        QTest::newRow("JPG") << "/img/logo.JPG"
                             << "/img/logo.JPG";
        // The extension check ignores case. Another extension, or a name that is only "jpg"
        // without a dot, gives an empty result.
        QTest::newRow("jpeg misto") << "/img/logo.JpEg"
                                    << "/img/logo.JpEg";
        QTest::newRow("png") << "/img/logo.png"
                             << "";
        QTest::newRow("senza estensione") << "/img/jpg"
                                          << "";
    }

    void scegliFileJpeg()
    {
        QFETCH(QString, scelto);
        QFETCH(QString, atteso);
        platform::FakeFileChooser chooser;
        chooser.answers.enqueue(scelto);
        // The fake chooser returns the queued name. It must be asked exactly once, for an open
        // dialog with no start folder and a filter beginning with the JPEG label.
        QCOMPARE(core::ScegliFileJpeg(), atteso);
        QCOMPARE(chooser.calls.size(), 1);
        QCOMPARE(chooser.calls[0].kind, QStringLiteral("open"));
        QCOMPARE(chooser.calls[0].title, QStringLiteral("Apertura Immagini Jpeg"));
        QCOMPARE(chooser.calls[0].start, QString());
        QVERIFY(chooser.calls[0].filter.startsWith(QStringLiteral("Immagini Jpeg .jpg (")));
    }

    void internetEDocumenti()
    {
        // InternetConnesso returns whatever the installed test function returns. An empty function
        // is installed again afterwards so the override does not outlast this test.
        core::setInternetTest([] { return false; });
        QVERIFY(!core::InternetConnesso());
        core::setInternetTest([] { return true; });
        QVERIFY(core::InternetConnesso());
        core::setInternetTest({});

        platform::FakeShellOpener shell;
        core::ApriDocumento(QStringLiteral("https://www.marnok.it"));
        core::ApriDocumento(QStringLiteral("/tmp/guida.html"));
        // A web address and a local file both pass to the shell opener unchanged, in call order,
        // and neither opens a box.
        QCOMPARE(shell.opened, (QStringList{"https://www.marnok.it", "/tmp/guida.html"}));
        QCOMPARE(prompter->messages.size(), 0);
    }
};

QTEST_MAIN(tst_File)
#include "tst_file.moc"
