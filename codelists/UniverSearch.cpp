/*
 * Turns the title of a code list, the chosen search field and the typed text into a filter string
 * with its bound values. ComposeSearch tests the captions branch by branch and returns from the
 * first match; the plain lists share one branch fed by the condition table, while accounts, goods,
 * cheques and a few others have their own. Captions are compared exactly, so a list known to
 * Catalogue() must have the same title in both places. No state is kept between calls: the whole
 * answer is in the SearchResult.
 */
#include "codelists/UniverSearch.h"

#include <QDate>
#include <QHash>
#include "platform/core/Locale.h"

namespace codelists {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// "([C]=:t*)" and "[C]=:t*": the two search terms, the text bound as :t.
QString prefixTerm(const QString& column) { return QStringLiteral("([") + column + QStringLiteral("]=:t*)"); }
QString plainTerm(const QString& column) { return QLatin1Char('[') + column + QStringLiteral("]=:t*"); }

// Conditions without brackets still combine correctly, because the search term is added with a
// single "and": [Sifrarnik]='Izvor finansiranja' and ([Naziv]=:t*). The empty condition of "Popis
// osnovnih sredstava" still makes that caption known to ComposeSearch, so the list is searched
// without a restriction of its own.
const QHash<QString, QString>& listConditions()
{
    static const QHash<QString, QString> l = {
        {u("Popis opstina"), u("([sifrarnik]='Opstine')")},
        {u("Popis mesnih zajednica"), u("([sifrarnik]='Mesne zajednice')")},
        {u("Popis sindikata"), u("([sifrarnik]='Sindikati')")},
        {u("Popis banaka"), u("([sifrarnik]='Banke')")},
        {u("Popisna mesta"), u("([Sifrarnik]='Popisna mesta')")},
        {u("Popis valuta"), u("([sifrarnik]='Valute')")},
        {u("Vrste kurseva"), u("([sifrarnik]='Vrste kurseva')")},
        {u("Vrste analitika"), u("([Sifrarnik]='Vrste analitika')")},
        {u("Uobicajeni tekstovi"), u("([sifrarnik]='Tekstovi')")},
        {u("Popis poreza"), u("([sifrarnik]='Porezi')")},
        {u("Popis jedinica mera"), u("([sifrarnik]='Jedinice mera')")},
        {u("Stalno zaposleni"), u("([status]='stalno zaposlen')")},
        {u("Spisak inventara"), u("([sifrarnik]='Inventar')")},
        {u("Popis vrsta magacina"), u("([sifrarnik]='Vrste magacina')")},
        {u("Vrste promena u blagajni"), u("([sifrarnik]='Vrste promena u blagajni')")},
        {u("Sifrarnik angazovanih lica po ugovoru"), u("([status]='autor')")},
        {u("Status osiguranika na PIO"), u("([Sifrarnik]='Status PIO')")},
        {u("Privremeno i povremeno zaposleni"), u("([status]='priv i povr zaposlen')")},
        {u("Popis strucnih sprema"), u("([sifrarnik]='Strucne spreme')")},
        {u("Popis radnih mesta"), u("([sifrarnik]='Radna mesta')")},
        {u("Vrste promena u glavnoj knjizi"), u("([sifrarnik]='Dokument glavna knjige')")},
        {u("Tipovi osnovnih sredstava"), u("([sifrarnik]='Tipovi OS')")},
        {u("Izvori finansiranja osnovnih sredstava"), u("([sifrarnik]='Izvori OS')")},
        {u("Vrste promena na osnovnim sredstvima"), u("([sifrarnik]='Vrste promena OS')")},
        {u("Popis osnovnih sredstava"), QString()},
        {u("Funkcionalne klasifikacije"), u("[Sifrarnik]='Funkcionalne klasifikacije'")},
        {u("Organizacione klasifikacije"), u("[Sifrarnik]='Organizacione klasifikacije'")},
        {u("Izvori finansiranja"), u("[Sifrarnik]='Izvor finansiranja'")},
        {u("Podizvori finansiranja"), u("[Sifrarnik]='Podizvor finansiranja'")},
    };
    return l;
}

// Maps the position of the chosen search field to a column, for lists whose choices are labels and
// not column names. A position outside the list, such as -1, gives other.
QString byPosition(const QStringList& columns, int i, const QString& other)
{
    return i >= 0 && i < columns.size() ? columns.at(i) : other;
}

} // namespace

QString ListCondition(const QString& caption) { return listConditions().value(caption); }

SearchResult ComposeSearch(const SearchRequest& r)
{
    SearchResult out;
    const QString& c = r.caption;
    const QString& t = r.text;
    const bool hasText = !t.isEmpty();
    const db::Params bound{{QStringLiteral("t"), t}};
    // An empty filter must still make applies true: that clears the dataset's filter, while
    // applies false leaves it as it was. An empty filter gets no values, whatever bind says.
    const auto set = [&](const QString& filter, bool bind) {
        out.applies = true;
        out.filter = filter;
        if (bind && !filter.isEmpty())
            out.values = bound;
    };

    if (c == u("Administracija korisnika programa")) {
        out.dataset = QStringLiteral("Korisnici");
        set(hasText ? plainTerm(QStringLiteral("Korisnicko ime")) : QString(), true);
        return out;
    }
    // "Popis ostalih analitika" has no row in the table, so l stays empty and only the typed text
    // counts. r.choice becomes the column name: "Popis banaka" with the choice Naziv gives
    // ([sifrarnik]='Banke') and ([Naziv]=:t*). The choices of these lists must therefore be real
    // field names.
    if (listConditions().contains(c) || c == u("Popis ostalih analitika")) {
        const QString l = ListCondition(c);
        if (hasText && !l.isEmpty())
            set(l + QStringLiteral(" and ") + prefixTerm(r.choice), true);
        else if (hasText)
            set(prefixTerm(r.choice), true);
        else
            set(l, false);
        return out;
    }
    if (c == u("Kontni plan")) {
        out.dataset = QStringLiteral("Konta");
        // For the choice Konto, text with analyticOnly gives ([tip konta]='analiticki') and
        // ([Konto]=:t*), and text alone gives [Konto]=:t*. Without text the filter is the analytic
        // condition or, with analyticOnly off, empty.
        const QString analytic = QStringLiteral("([tip konta]='analiticki')");
        if (hasText)
            set(r.analyticOnly ? analytic + QStringLiteral(" and ") + prefixTerm(r.choice) : plainTerm(r.choice), true);
        else
            set(r.analyticOnly ? QStringLiteral("[tip konta]='analiticki'") : QString(), false);
        return out;
    }
    // For materials the caller's univerFilter replaces the default pair of statuses and is not
    // added to it. "Popis usluga" ignores it and keeps its own status.
    if (c == u("Popis materijala i proizvoda") || c == u("Popis usluga")) {
        QString k;
        if (c == u("Popis usluga"))
            k = QStringLiteral("([Status]='usluga')");
        else
            k = !r.univerFilter.isEmpty() ? r.univerFilter
                                           : QStringLiteral("(([Status]='repro-materijal') or ([Status]='gotov proizvod'))");
        if (hasText)
            set(prefixTerm(r.choice) + QStringLiteral(" and") + k, true);
        else
            set(k, false);
        return out;
    }
    // Here univerFilter has no default to replace: it is added to the search term, or stands alone
    // when there is no text.
    if (c == u("Popis radnih (organizacionih) jedinica")) {
        if (hasText)
            set(prefixTerm(r.choice) + (r.univerFilter.isEmpty() ? QString() : QStringLiteral(" and ") + r.univerFilter),
                true);
        else
            set(r.univerFilter, false);
        return out;
    }
    // The choices of this list are labels, so the position decides: position 4, shown as Grad,
    // searches [Kon Grad]. The order must follow the choices given in Catalogue().
    if (c == u("Imenik pravnih lica")) {
        const QString d = byPosition({u("Naziv"), u("Sifra"), u("Ziro racun"), u("Kon Opsina"), u("Kon Grad"),
                                      u("Kon Drzava")},
                                     r.choiceIndex, u("Sifra"));
        set(hasText ? plainTerm(d) : QString(), true);
        return out;
    }
    if (c == u("Amortizacione grupe")) {
        const QString d = byPosition({u("Naziv"), u("Racun1"), u("Racun2")}, r.choiceIndex, u("Racun1"));
        const QString l = QStringLiteral("([sifrarnik]='Amortizacione grupe')");
        set(hasText ? l + QStringLiteral(" and ([") + d + QStringLiteral("]=:t*)") : l, true);
        return out;
    }
    if (c == u("Unos cekova u blagajnu") || c == u("Naplata cekova iz blagajne")) {
        out.dataset = QStringLiteral("Cekuplata");
        if (!hasText) {
            set(QString(), false);
            return out;
        }
        // d is used only for positions 3 to 5, where a column is always found, so the empty
        // fallback never reaches a filter. A position outside 0 to 5 leaves applies false.
        const QString d = byPosition({u("Datum"), u("Iznos"), u("Banka"), u("Lice"), u("SBC"), u("BTR")},
                                     r.choiceIndex, QString());
        if (r.choiceIndex == 2) {
            set(QStringLiteral("[Banka]=:t*"), true);
        } else if (r.choiceIndex == 1) {
            set(QStringLiteral("([Iznos]=:t)"), true);
        } else if (r.choiceIndex >= 3 && r.choiceIndex <= 5) {
            set(prefixTerm(d), true);
        } else if (r.choiceIndex == 0) {
            // Only a text of ten characters, such as 05.03.2024, is tried as a date. Nine
            // characters, such as 5.03.2024, bring the format hint; any other length leaves the
            // list as it is.
            if (t.size() == 10) {
                const std::optional<QDate> parsed = core::parseDate(t);
                const QDate date = parsed ? *parsed : QDate();
                if (!date.isValid()) {
                    out.message = u("Niste dobro ukucali datum");
                    return out;
                }
                // The text goes back in one fixed form. The column is compared with a real date,
                // so set is told not to bind the typed text and the QDate is put into values
                // instead.
                out.rewrittenText = date.toString(QStringLiteral("dd.MM.yyyy"));
                set(QStringLiteral("[Datum]=:t"), false);
                out.values = {{QStringLiteral("t"), date}};
            } else if (t.size() == 9) {
                out.message = u("Ukucajte datum u formatu dd.mm.yyyy!");
            }
        }
        return out;
    }
    if (c == u("Kartica analitike")) {
        out.dataset = QStringLiteral("Analitike");
        set(hasText ? prefixTerm(QStringLiteral("VezniDokument")) : QString(), true);
        return out;
    }
    return out;
}

} // namespace codelists
