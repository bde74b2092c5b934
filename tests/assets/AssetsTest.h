/*
 * Fills the permanent code lists by direct SQL, refreshes the datasets over them and opens the
 * asset tables, so a test can key documents at once. The usual path is asset() for a register row,
 * header() for a document, line() for its lines and state() for the outcome. These helpers move
 * the current record of TOSF's shared tables, so a line goes under the header that is current,
 * normally the last one made. shown() tells which numbered messages came up on the way.
 */
#pragma once
// A fresh data root with the fixed-asset module over the demo firm's year:
// the places P1 and P2, the depreciation groups G10 (10 %) and G20 (20 %), and
// helpers that key headers and lines through TOSF's datasets.
#include <QDate>
#include "assets/Osf.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"

// Values of a line keyed by AssetsTest::line; unset ones keep their defaults.
struct Values {
    // An invalid QVariant means not keyed, which differs from zero: kol(0) writes 0, while leaving
    // kol out writes nothing.
    QVariant kolicina, nabVr, otpVr;
    QString place = QStringLiteral("P1");
    QString newPlace;
    // The setters return the same object, so values can be chained, as in
    // Values().kol(2).nab(100).
    Values& kol(double v) { kolicina = v; return *this; }
    Values& nab(double v) { nabVr = v; return *this; }
    Values& otp(double v) { otpVr = v; return *this; }
    Values& to(const QString& p) { newPlace = p; return *this; }
};

class AssetsTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        ShellDataTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would go on over a half-made fixture.
        if (HasFatalFailure())
            return;
        activated();
        osf = OSF();
        ASSERT_NE(osf, nullptr);
        stalni().exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
            "('Popisna mesta', 'P1', 'Kancelarija 1', NULL), ('Popisna mesta', 'P2', 'Magacin', NULL), "
            "('Amortizacione grupe', 'G10', 'Oprema', 10), ('Amortizacione grupe', 'G20', 'Racunari', 20), "
            "('Tipovi OS', 'T1', 'Oprema za rad', NULL)"));
        // Reaches every row of the Tipovi OS list, not just T1.
        stalni().exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun2\" = '012111' WHERE \"Sifrarnik\" = 'Tipovi OS'"));
        // Each code goes into both lists, 16 codes making 32 rows, so a test can use the same kind
        // in either book.
        for (const char* k : {"000", "007", "007A", "008", "010", "011", "012", "012A", "013", "015", "016", "017", "018",
                              "019", "020", "021"})
            for (const char* list : {"Vrste promena OS", "Vrste promena SI"})
                stalni().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES (:l, :s, :n)"),
                              {{QStringLiteral("l"), QString::fromLatin1(list)},
                               {QStringLiteral("s"), QString::fromLatin1(k)},
                               {QStringLiteral("n"), QStringLiteral("Promena ") + QString::fromLatin1(k)}});
        // The SQL above went past these datasets, so they are read again. The casts give the
        // braced list a single element type.
        for (db::Dataset* ds : {static_cast<db::Dataset*>(osf->PopisnaMesta), static_cast<db::Dataset*>(osf->AmorGrupe),
                                static_cast<db::Dataset*>(osf->TipOS), static_cast<db::Dataset*>(osf->VrstePrOS),
                                static_cast<db::Dataset*>(osf->VrstePrSI)})
            ds->refresh();
        for (db::Table* t : {osf->OsnovnaSredstva, osf->SI, osf->OSGla, osf->OSStavke, osf->OSStanje, osf->SIGla,
                             osf->SIStavke, osf->SiStanje})
            if (!t->active())
                t->open();
        ask().clear();
    }
    db::Database& stalni() { return *podaci().Stalni; }
    db::Database& firma() { return *podaci().Firma; }
    db::Database& godina() { return *podaci().Godina; }
    QDate day(int m, int d) const { return QDate(kYear, m, d); }

    // A register row of the book: code "001", "002", ... in order.
    QString asset(const QString& naziv, const QString& group = QStringLiteral("G10"),
                  assets::Book book = assets::Book::FixedAssets)
    {
        db::Table& t = book == assets::Book::FixedAssets ? *osf->OsnovnaSredstva : *osf->SI;
        t.append();
        t[QStringLiteral("Naziv")] = naziv;
        // Only the fixed-asset book takes a group and a type; for the other book the group
        // argument is ignored.
        if (book == assets::Book::FixedAssets) {
            t[QStringLiteral("SifraAmGrupe")] = group;
            t[QStringLiteral("SifraTipa")] = QStringLiteral("T1");
        }
        t.post();
        // The code is not set here but filled in along the way, so it is read back after the post.
        return t[QStringLiteral("Sifra")].asString();
    }
    // A posted header of the kind dated d; returns its Record.
    qint64 header(const QString& kind, QDate d, assets::Book book = assets::Book::FixedAssets)
    {
        db::Table& g = osf->Headers(book);
        g.append();
        g[QStringLiteral("DatumKnjizenja")].setValue(d);
        g[QStringLiteral("SifraVrstaPromene")] = kind;
        g.post();
        // Read after the post, while the new header is still current; line() calls that follow
        // therefore go under it.
        return g[QStringLiteral("Record")].asInteger();
    }
    // Keys a line under the current header. True when it was stored.
    using V = Values;
    bool line(const QString& code, const Values& v = Values(), assets::Book book = assets::Book::FixedAssets)
    {
        db::Table& s = osf->Lines(book);
        s.append();
        // Set before the other fields because this assignment can end the insert or fill in the
        // place, and both are checked next.
        s[QStringLiteral("SifraOS")] = code;
        if (s.state() != db::DataSetState::Insert)
            return false;   // discarded by the valuation
        // The place in Values is a fallback: one already filled in by the code is kept, even when
        // the test passed another.
        if (s[QStringLiteral("Sifra_popisnog_mesta")].isNull())
            s[QStringLiteral("Sifra_popisnog_mesta")] = v.place;
        if (!v.newPlace.isEmpty())
            s[QStringLiteral("Sifra_novog_popisnog_mes")] = v.newPlace;
        if (v.kolicina.isValid())
            s[QStringLiteral("Kolicina")].setValue(v.kolicina);
        if (v.nabVr.isValid())
            s[QStringLiteral("NabVr")].setValue(v.nabVr);
        if (v.otpVr.isValid())
            s[QStringLiteral("OtpVr")].setValue(v.otpVr);
        // A refused post ends in db::Abort, which is told from the table's state below; other
        // exceptions pass on to the test.
        try {
            s.post();
        } catch (const db::Abort&) {
        }
        // Still inserting means the line was not stored. Cancelling it frees the table for the
        // next call.
        if (s.state() == db::DataSetState::Insert) {
            s.cancel();
            return false;
        }
        return s.state() == db::DataSetState::Browse && !s.isEmpty();
    }
    // The state row of an asset, read from the file.
    assets::AssetState state(const QString& code, assets::Book book = assets::Book::FixedAssets)
    {
        return osf->Changes(book).State(code);
    }
    // The numbered messages shown, in order.
    QList<int> shown() const
    {
        QList<int> numbers;
        for (const auto& a : ui::testing::scripted().asked()) {
            // The number is taken from the end of the title: for "(kod: 1001)" the text after the
            // six characters of the mark is "1001)", and dropping the last one leaves 1001. Titles
            // without the mark are skipped.
            const int at = a.title.indexOf(QStringLiteral("(kod: "));
            if (at >= 0)
                numbers << a.title.mid(at + 6).chopped(1).toInt();
        }
        return numbers;
    }
    static core::Currency money(double v) { return core::Currency::fromDouble(v); }
    TOSF* osf = nullptr;
};
