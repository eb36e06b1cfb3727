/*
 * Maps a payment type's stored settings to the Italian words and sentences the panel shows. Each
 * function is a lookup with no state. The two week-end functions take the same two flags in
 * swapped order and word the one-day cases differently.
 */
#include "controls/payterms/frasi.h"

namespace mkMarnokPagamenti::frasi {

QString riba(const QString &flag)
{
    // Only "SI" and "NO" have a sentence; "si", "No" or an empty flag give an empty text.
    if (flag == QLatin1String("SI"))
        return QStringLiteral("Le scadenze create con questo pagamento movimenteranno il flusso Ri.Ba.");
    if (flag == QLatin1String("NO"))
        return QStringLiteral("Le scadenze create con questo pagamento Non creeranno effetti Ri.Ba.");
    return QString();
}

QString unita(int unit, int number)
{
    // `unita(0, 1)` gives "giorno", `unita(0, 0)` gives "giorni" and `unita(2, 3)` gives "mesi":
    // only a number of exactly 1 is singular.
    if (unit == 0)
        return number == 1 ? QStringLiteral("giorno") : QStringLiteral("giorni");
    return number == 1 ? QStringLiteral("mese") : QStringLiteral("mesi");
}

QString suffissoGiorno(const QString &giorno)
{
    // "Fine Mese" adds nothing after the day, and any other value, taken as a day number, gets
    // "del mese".
    if (giorno == QLatin1String("Nessuno"))
        return QStringLiteral(" (data fattura)");
    if (giorno == QLatin1String("Fine Mese"))
        return QString();
    return QStringLiteral("del mese");
}

QString giornoMesiSlittati(const QString &giorno)
{
    return giorno == QLatin1String("Nessuno") ? QStringLiteral("Data fattura") : giorno;
}

QString slittamento(bool slittaSuSlittate)
{
    return slittaSuSlittate
            ? QStringLiteral("Le scadenze successive a quelle slittate verranno spostate al mese successivo")
            : QStringLiteral("Le scadenze successive a quelle slittate saranno sovrapposte");
}

QString weekEndDaSabato(bool noSabato, bool noDomenica)
{
    // Traced with Saturday's flag set (`noSabato` true, `noDomenica` false): the third branch
    // answers that Saturday moves to Sunday.
    if (!noSabato && !noDomenica)
        return QStringLiteral("Le scadenze del week-end non verranno slittate");
    if (!noSabato)
        return QStringLiteral("Le scadenze del sabato non saranno spostate, quelle di domenica andranno "
                              "al lunedì");
    if (!noDomenica)
        return QStringLiteral("Le scadenze del sabato saranno slittate a domenica");
    return QStringLiteral("Le scadenze che cadranno nel week-end saranno slittate a lunedì");
}

QString weekEndDaDomenica(bool noDomenica, bool noSabato)
{
    // With Saturday's flag set alone (`noDomenica` false, `noSabato` true), the second branch
    // answers with the same meaning but words it "spostate". With only Sunday's flag set, the
    // sentence names Monday alone rather than also saying Saturday stays.
    if (!noDomenica && !noSabato)
        return QStringLiteral("Le scadenze del week-end non verranno slittate");
    if (!noDomenica)
        return QStringLiteral("Le scadenze del sabato saranno spostate a domenica");
    if (!noSabato)
        return QStringLiteral("Le scadenze della domenica saranno slittate a lunedì");
    return QStringLiteral("Le scadenze che cadranno nel week-end saranno slittate a lunedì");
}

QString iva(int value)
{
    switch (value) {
    case 1:
        return QStringLiteral(
                "L'importo relativo all'I.V.A sarà inserito in una nuova scadenza con data fattura");
    case 2:
        return QStringLiteral("L'importo relativo all'I.V.A sarà suddiviso in parti uguali sulle rate");
    case 3:
        return QStringLiteral(
                "L'importo relativo all'I.V.A sarà inserito in una nuova scadenza a fine mese");
    case 4:
        return QStringLiteral("L'importo relativo all'I.V.A sarà inserito in una nuova scadenza "
                              "a fine mese successivo");
    // Covers 0 and any value outside 1 to 4, so a corrupt setting still gets a sentence.
    default:
        return QStringLiteral("L'importo relativo all'I.V.A sarà aggiunto nella prima rata");
    }
}

} // namespace mkMarnokPagamenti::frasi
