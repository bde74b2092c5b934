/*
 * Checks how dataset fields take, convert, store and announce values, using Table objects on the
 * database that the DbTest fixture provides. The usual path is append or edit, assignment through
 * t[name], then post; the result is read back through the field and often again by plain SQL, so a
 * value that is right in memory but wrong in storage is noticed. Assignment needs the row to be in
 * edit or insert state. Later tests attach calculated and lookup fields before the table is
 * opened, and handlers that run while a value is being assigned.
 */
#include "DbFixture.h"
#include "platform/core/Currency.h"

using namespace db;
using dbtest::DbTest;

TEST_F(DbTest, BlankTextIsStoredAsNullAndAlphaIsCutToItsSize)
{
    // in is the assigned value, null the expected isNull() and stored the expected text; for a
    // null field the text reads back empty.
    struct Case { QVariant in; bool null; QString stored; };
    const Case cases[] = {
        {QStringLiteral(""), true, {}},
        {QVariant(), true, {}},
        {QStringLiteral("abc"), false, QStringLiteral("abc")},
        {QStringLiteral("abcde"), false, QStringLiteral("abcde")},
        {QStringLiteral("abcdefgh"), false, QStringLiteral("abcde")},   // "Sif zapos." is alpha(5)
        {QStringLiteral("čćšžđŠ"), false, QStringLiteral("čćšžđ")},
        // a character outside the basic plane is one character, never cut in half
        {QString::fromUtf8("abcd\xF0\x9F\x98\x80x"), false, QString::fromUtf8("abcd\xF0\x9F\x98\x80")},
        {QString::fromUtf8("\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E"), false,
         QString::fromUtf8("\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E")},
    };
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    int n = 0;
    for (const Case& c : cases) {
        t.append();
        // The increment gives each case its own key, S1, S2 and so on; the SQL check below uses
        // the same n to find exactly this row.
        t[QStringLiteral("Sifra")] = QStringLiteral("S%1").arg(++n);
        t[QStringLiteral("Sif zapos.")].setValue(c.in);
        EXPECT_EQ(t[QStringLiteral("Sif zapos.")].isNull(), c.null);   // cut on assignment already
        t.post();
        EXPECT_EQ(t[QStringLiteral("Sif zapos.")].isNull(), c.null) << n;
        EXPECT_EQ(t[QStringLiteral("Sif zapos.")].asString(), c.stored) << n;
        // Reads the column past the Table, since a field could report null while an empty string
        // sits in the database.
        const QVariant raw = db->scalar(QStringLiteral("SELECT \"Sif zapos.\" FROM Zaposleni WHERE Sifra = :s"),
                                        {{QStringLiteral("s"), QStringLiteral("S%1").arg(n)}});
        EXPECT_EQ(raw.isNull(), c.null) << n;
    }
    // SQL sees the blank value as null, as the rules' "is null" conditions expect
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE \"Sif zapos.\" IS NULL")).toInt(), 2);
    // SQLite's length() counts characters, not UTF-16 units: abcd plus the emoji is 5 here
    // although the QString holds 6 units.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT max(length(\"Sif zapos.\")) FROM Zaposleni")).toInt(), 5);
}

// A partial-key locate whose prefix holds a character outside the basic plane finds its row.
TEST_F(DbTest, PartialKeyLocateCountsCharacters)
{
    // One character but two UTF-16 units. For clef + "B" QString::size() gives 3 while SQLite
    // counts 2 characters, so a prefix length taken from size() would compare one character too
    // many and miss the row.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    addRow("E1", QStringLiteral("Ana"));
    addRow("E2", clef + QStringLiteral("Bora"));
    addRow("E3", QStringLiteral("x") + clef + QStringLiteral("y"));
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    // Runs the same searches with and without case folding, as both must count the prefix in
    // characters.
    for (const LocateOptions opts : {LocateOptions(LocateOption::PartialKey),
                                     LocateOption::PartialKey | LocateOption::CaseInsensitive}) {
        ASSERT_TRUE(t.locate(QStringLiteral("Prezime"), clef + QStringLiteral("B"), opts));
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E2"));
        ASSERT_TRUE(t.locate(QStringLiteral("Prezime"), QStringLiteral("x") + clef, opts));
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E3"));
        // No surname starts with the clef followed by A, so a hit would mean that the clef alone
        // was compared.
        EXPECT_FALSE(t.locate(QStringLiteral("Prezime"), clef + QStringLiteral("A"), opts));
    }
}

// True, false and null must stay distinct through a store and a reload, both in the field and in
// SQL conditions.
TEST_F(DbTest, LogicalFieldsHaveThreeStates)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    const QVariant values[] = {true, false, QVariant()};
    int n = 0;
    for (const QVariant& v : values) {
        t.append();
        t[QStringLiteral("Sifra")] = QStringLiteral("L%1").arg(++n);
        t[QStringLiteral("sindikat")].setValue(v);
        t.post();
    }
    // Closing and reopening makes the checks below read stored rows instead of values left over
    // from the inserts.
    t.close();
    t.open();
    ASSERT_EQ(t.recordCount(), 3);
    t.first();
    EXPECT_TRUE(t[QStringLiteral("sindikat")].asBoolean());
    EXPECT_FALSE(t[QStringLiteral("sindikat")].isNull());
    t.next();
    EXPECT_FALSE(t[QStringLiteral("sindikat")].asBoolean());
    EXPECT_FALSE(t[QStringLiteral("sindikat")].isNull());
    t.next();
    EXPECT_TRUE(t[QStringLiteral("sindikat")].isNull());   // null is not false
    // IS NOT TRUE counts the false row and the null row, giving 2; the comparison with 0 below
    // yields null for the null row and so counts the false row alone.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE sindikat IS NOT TRUE")).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE sindikat = 0")).toInt(), 1);
}

TEST_F(DbTest, TypedAccessAndConversions)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("T1");
    // Text is read in the local form, point for thousands and comma for decimals.
    t[QStringLiteral("Iznos")].setAsString(QStringLiteral("1.234,5678"));
    t[QStringLiteral("Koef")].setValue(QStringLiteral("1,5"));
    t[QStringLiteral("Datum")].setAsString(QStringLiteral("05.03.2024"));
    t[QStringLiteral("godina")].setValue(QStringLiteral("2024"));
    // A floating value without a fraction is accepted by an integer field and reads back as 2.
    t[QStringLiteral("deo")].setValue(2.0);
    t.post();
    // The raw form of Currency counts ten-thousandths, so 1234.5678 is 12345678 and no decimal is
    // lost.
    EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromRaw(12345678));
    EXPECT_DOUBLE_EQ(t[QStringLiteral("Koef")].asFloat(), 1.5);
    EXPECT_EQ(t[QStringLiteral("Koef")].asString(), QStringLiteral("1,5"));
    EXPECT_EQ(t[QStringLiteral("Datum")].asDate(), QDate(2024, 3, 5));
    EXPECT_EQ(t[QStringLiteral("Datum")].asString(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), 2024);
    EXPECT_EQ(t[QStringLiteral("deo")].asInteger(), 2);
    // Display rounds to two decimals, 1.234,5678 to 1.234,57, while the stored amount keeps four.
    EXPECT_EQ(t[QStringLiteral("Iznos")].displayText(), QStringLiteral("1.234,57"));
    // Dates are stored as ISO text whatever form they were typed in, which makes them sort and
    // compare correctly in SQL.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Datum FROM Zaposleni")).toString(), QStringLiteral("2024-03-05"));
    t.edit();
    t[QStringLiteral("godina")] = 2025;
    // oldValue() gives what the field held when the edit began, not the value just assigned.
    EXPECT_EQ(t[QStringLiteral("godina")].oldValue().toInt(), 2024);
    t[QStringLiteral("godina")] = 2024;
    // The conversion fails before anything is stored, so the field still holds the 2024 assigned
    // just above.
    EXPECT_THROW(t[QStringLiteral("godina")].setValue(QStringLiteral("abc")), EngineError);
    EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), 2024);
    // Leaves edit state. The value 1 assigned next is a valid integer, so the refusal there can
    // come from the state alone.
    t.cancel();
    // assigning outside edit or insert is refused
    EXPECT_THROW(t[QStringLiteral("godina")].setValue(1), EngineError);
}

TEST_F(DbTest, CalculatedAndLookupFields)
{
    db->exec(QStringLiteral("CREATE TABLE Opstina (Sifra VARCHAR(5), Naziv VARCHAR(50))"));
    db->exec(QStringLiteral("INSERT INTO Opstina VALUES ('11', 'Beograd'), ('21', 'Novi Sad')"));
    // Declared before t because the lookup field in t is given a pointer to it; locals are
    // destroyed in reverse order, so opstina outlives t.
    Table opstina(db.get(), QStringLiteral("Opstina"));
    opstina.open();
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setObjectName(QStringLiteral("AktFirma"));
    t.addCalculated(QStringLiteral("KomNaz"), FieldType::Alpha, 60);
    // The value of "Sif zapos." in the current row is searched in Opstina.Sifra, and the Naziv of
    // the row found becomes the field's value.
    Field& naziv = t.addLookup(QStringLiteral("Naziv opstine"), FieldType::Alpha, 50, &opstina,
                               QStringLiteral("Sif zapos."), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    int calcs = 0;
    // The handler reads a lookup field, so lookups have to be resolved before calculated fields
    // are worked out.
    t.onCalcFields = [&](Dataset& ds) {
        ++calcs;
        ds[QStringLiteral("KomNaz")] = ds[QStringLiteral("Prezime")].asString() + QStringLiteral(", ") +
                                       ds[QStringLiteral("Naziv opstine")].asString();
    };
    QStringList changes;
    naziv.onChange = [&](Field& f) { changes << f.asString(); };
    addRow("E1", "Antic", {}, 2024, {}, 0, "11");
    // No Opstina row has the code 99, so this lookup stays empty and KomNaz ends after the comma.
    addRow("E2", "Bozic", {}, 2024, {}, 0, "99");
    t.open();
    EXPECT_EQ(t[QStringLiteral("KomNaz")].asString(), QStringLiteral("Antic, Beograd"));
    // rowValue() reads the second row while the cursor stays on the first, so the calculation has
    // to run for a row other than the current one.
    EXPECT_EQ(t.rowValue(1, t[QStringLiteral("KomNaz")].index()).toString(), QStringLiteral("Bozic, "));
    // The component name joins the dataset's object name and the field name with the blank left
    // out.
    EXPECT_EQ(t[QStringLiteral("Naziv opstine")].componentName(), QStringLiteral("AktFirmaNazivopstine"));
    t.edit();
    // Changing the key refreshes the lookup and then the calculated field at once, before any
    // post.
    t[QStringLiteral("Sif zapos.")] = QStringLiteral("21");
    EXPECT_EQ(t[QStringLiteral("Naziv opstine")].asString(), QStringLiteral("Novi Sad"));
    EXPECT_EQ(t[QStringLiteral("KomNaz")].asString(), QStringLiteral("Antic, Novi Sad"));
    // One entry shows that the lookup's onChange ran once for the key edit, and not when the table
    // was opened or other rows were read.
    EXPECT_EQ(changes, QStringList{QStringLiteral("Novi Sad")});
    t.post();
    // How often the handler runs is left open; the test just needs it to have run.
    EXPECT_GT(calcs, 0);
}

// Lookups of one record into the same dataset by the same key (a place's
// name and code, day by day) find its row once and each gives its own column;
// a lookup by another key or into another dataset finds its own row, and each
// record and each edit of a key finds again.
TEST_F(DbTest, LookupsOfOneRecordByTheSameKeyEachGiveTheirColumn)
{
    db->exec(QStringLiteral("CREATE TABLE Opstina (Sifra VARCHAR(5), Naziv VARCHAR(50), Okrug VARCHAR(20))"));
    db->exec(QStringLiteral("INSERT INTO Opstina VALUES ('11', 'Beograd', 'Grad'), ('21', 'Novi Sad', 'Juzno-backi'), "
                            "('Bozic', 'Prezime kao sifra', 'X')"));
    Table opstina(db.get(), QStringLiteral("Opstina"));
    opstina.open();
    Table druga(db.get(), QStringLiteral("Opstina"));
    // The same table seen through a filter: key 11 exists in opstina but not here, so a result
    // shared between the two datasets would show up as a wrong name.
    druga.setFilter(QStringLiteral("[Sifra] = '21'"));
    druga.setFiltered(true);
    druga.open();
    Table t(db.get(), QStringLiteral("Zaposleni"));
    const auto lookup = [&](const char* name, Table& ds, const char* key, const char* result) {
        t.addLookup(QString::fromLatin1(name), FieldType::Alpha, 50, &ds, QString::fromLatin1(key), QStringLiteral("Sifra"),
                    QString::fromLatin1(result));
    };
    lookup("Naziv", opstina, "Sif zapos.", "Naziv");
    lookup("Okrug", opstina, "Sif zapos.", "Okrug");
    // Two result columns separated by a semicolon make the field's value a list in that order.
    lookup("Oba", opstina, "Sif zapos.", "Naziv;Okrug");
    // Searches by surname instead of code. The Opstina row with the code Bozic exists so that this
    // key finds something for E2 and nothing for E1.
    lookup("Po prezimenu", opstina, "Prezime", "Naziv");
    lookup("Iz druge", druga, "Sif zapos.", "Naziv");
    addRow("E1", "Antic", {}, 2024, {}, 0, "11");
    addRow("E2", "Bozic", {}, 2024, {}, 0, "21");
    t.open();
    const auto shown = [&] {
        QStringList v;
        for (const char* n : {"Naziv", "Okrug", "Po prezimenu", "Iz druge"})
            v << t[QString::fromLatin1(n)].asString();
        // Takes the second item of the pair, Okrug; value(1) gives an invalid variant instead of
        // failing if the list is shorter.
        v << t[QStringLiteral("Oba")].value().toList().value(1).toString();
        return v.join(QLatin1Char('|'));
    };
    // Two parts are empty: no code equals Antic, and druga's filter hides code 11.
    EXPECT_EQ(shown(), QStringLiteral("Beograd|Grad|||Grad"));
    t.next();
    EXPECT_EQ(shown(), QStringLiteral("Novi Sad|Juzno-backi|Prezime kao sifra|Novi Sad|Juzno-backi"));
    t.edit();
    t[QStringLiteral("Sif zapos.")] = QStringLiteral("11");
    // The new code 11 changes the lookups that depend on it, while the one by surname keeps its
    // row.
    EXPECT_EQ(shown(), QStringLiteral("Beograd|Grad|Prezime kao sifra||Grad"));
    t.cancel();
    // The cursor is still on E2, so Grad must come from the first row's own key 11.
    EXPECT_EQ(t.rowValue(0, t[QStringLiteral("Okrug")].index()).toString(), QStringLiteral("Grad"));
}

TEST_F(DbTest, ValidateRefusesAndChangeHandlersCanBeDetached)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    Field& a = t[QStringLiteral("godina")];
    Field& b = t[QStringLiteral("deo")];
    // Runs before the value is stored; the Abort raised here leaves the field as it was.
    a.onValidate = [](Field& f) { if (f.asInteger() < 0) db::abort(); };
    // a pair rule: each field sets the other, detaching the other's handler meanwhile
    a.onChange = [&](Field& f) {
        // Without detaching, setting b would run its handler, which sets a again. The handler is
        // copied first so that it can be put back afterwards.
        auto saved = b.onChange; b.onChange = nullptr;
        b.setValue(f.asInteger() * 2);
        b.onChange = saved;
    };
    b.onChange = [&](Field& f) {
        auto saved = a.onChange; a.onChange = nullptr;
        a.setValue(f.asInteger() / 2);
        a.onChange = saved;
    };
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("V1");
    a.setValue(5);
    EXPECT_EQ(b.asInteger(), 10);
    b.setValue(8);
    EXPECT_EQ(a.asInteger(), 4);
    // The minus one is refused, so a keeps the 4 that b's handler derived from 8.
    EXPECT_THROW(a.setValue(-1), Abort);
    EXPECT_EQ(a.asInteger(), 4);   // refused value not stored
    // Both handlers must be back in place after the detaching above.
    EXPECT_TRUE(a.onChange && b.onChange);
}

TEST_F(DbTest, ColumnNamesWithDigitsBlanksAndParenthesesWorkEverywhere)
{
    // Names that start with a digit or hold blanks and parentheses need quoting in SQL and care in
    // the filter's reader, so the table collects these kinds.
    db->ensureTable(TableDef::named(QStringLiteral("ObraunStal")).autoInc().money(QStringLiteral("8"))
                        .money(QStringLiteral("6a")).alpha(QStringLiteral("Sif zaposlenog"), 10)
                        .alpha(QStringLiteral("Opis (sastav)"), 20));
    Table t(db.get(), QStringLiteral("obraunstal.DB"));   // with the extension, any case
    t.open();
    t.append();
    t[QStringLiteral("8")] = 12.5;
    t[QStringLiteral("6A")] = 1;
    t[QStringLiteral("sif zaposlenog")] = QStringLiteral("E1");
    t[QStringLiteral("opis (SASTAV)")] = QStringLiteral("x");
    t.post();
    // A bare 8 would be a number, so that column needs brackets; 6a is read as a name even without
    // them. Inside brackets, blanks and parentheses belong to the name.
    t.setFilter(QStringLiteral("([8]>12) and 6a=1 and [Sif zaposlenog]='E1' and [Opis (sastav)]='x'"));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("select s.\"8\" + s.\"6a\" from ObraunStal s")).toDouble(), 13.5);
    // The one posted row took Record 1, so the next key is 2; the table name is accepted with its
    // extension here too.
    EXPECT_EQ(db->nextKey(QStringLiteral("ObraunStal.DB"), QStringLiteral("Record")), 2);
}
