// Text order: names by the Serbian alphabet (lj, nj, dž are letters), codes by character codes.
#include <QCollator>
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

namespace {

// Position in this list is the expected sort order. Neighbours pin the rules: a small letter
// precedes its capital (ana, Ana), lj follows l (Lukić, Ljubić), dž stands between d and đ, and č
// precedes ć. The 23 entries must stay distinct, as they also fill a unique index.
const char* const kSerbianOrder[] = {
    "ana", "Ana", "Branko", "Cvetković", "Čeda", "čvor", "Ćosić", "Dragić", "Džajić", "Đorđević", "Lukić", "Ljubić", "Nikolić", "Njegoš", "Sava",
    "Sutjeska", "Šabac", "Šid", "Tara", "Zoran", "Zvezdara", "Žabalj", "Žarko",
};

QStringList expectedNames()
{
    QStringList out;
    for (const char* n : kSerbianOrder)
        out << QString::fromUtf8(n);
    return out;
}

// Sifra names no collation and sorts by bytes, while the Naziv index takes the Serbian one. In the
// mixed index the collation is given for Naziv only, so Grupa keeps byte order there.
TableDef imenikDef()
{
    return TableDef::named(QStringLiteral("Imenik"))
        .autoInc()
        .alpha(QStringLiteral("Sifra"), 10)
        .alpha(QStringLiteral("Naziv"), 60)
        .alpha(QStringLiteral("Grupa"), 10)
        .primaryKey({QStringLiteral("Record")})
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")}, true)
        .index(QStringLiteral("Naziv"), {QStringLiteral("Naziv")}, true).collate(Collation::Serbian)
        .index(QStringLiteral("GrupaNaziv"), {QStringLiteral("Grupa"), QStringLiteral("Naziv")})
        .collate(Collation::Serbian, {QStringLiteral("Naziv")});
}

} // namespace

TEST_F(DbTest, SerbianCollationOrdersByTheAlphabetInSql)
{
    const QStringList want = expectedNames();
    db->exec(QStringLiteral("CREATE TABLE T (n TEXT)"));
    // 7 and 23 share no factor, so (i * 7) % 23 reaches each name exactly once in scrambled order:
    // i = 22 inserts index 16 (Šabac), i = 21 index 9 (Đorđević). Insertion order therefore can't
    // pass for sorted order.
    for (int i = want.size() - 1; i >= 0; --i)
        db->exec(QStringLiteral("INSERT INTO T VALUES (:n)"), {{QStringLiteral("n"), want.at((i * 7) % want.size())}});
    QStringList got;
    for (const Row& r : db->select(QStringLiteral("SELECT n FROM T ORDER BY n COLLATE serbian")))
        got << r.value(0).toString();
    EXPECT_EQ(got, want);
    // binary order puts every č, ć, đ, š, ž after z
    got.clear();
    // Without COLLATE, SQLite compares the UTF-8 bytes: Ž is C5 BD, above the ASCII letters and
    // above Š (C5 A0), so Žarko comes last.
    for (const Row& r : db->select(QStringLiteral("SELECT n FROM T ORDER BY n")))
        got << r.value(0).toString();
    EXPECT_NE(got, want);
    EXPECT_TRUE(got.last().startsWith(QString::fromUtf8("Ž")) || got.last().startsWith(QString::fromUtf8("š")) ||
                got.last().startsWith(QString::fromUtf8("č")));
    // texts the alphabet holds equal stay distinct (precomposed and combining é)
    const QString composed = QString::fromUtf8("Caf\u00e9"), combining = QString::fromUtf8("Cafe\u0301");
    // COLLATE binds to :b alone, but SQLite applies it to the whole comparison because :a names
    // none. If the collation called the two spellings equal, a unique index would take them for
    // one name.
    EXPECT_NE(db->scalar(QStringLiteral("SELECT :a = :b COLLATE serbian"),
                         {{QStringLiteral("a"), composed}, {QStringLiteral("b"), combining}}).toInt(), 1);
}

// Texts past the collation's stack buffer, with letters outside ASCII, and bad
// UTF-8 (decoded as QString::fromUtf8 decodes it) sort as the collator orders
// their decoded forms.
TEST_F(DbTest, SerbianCollationOrdersLongAndBadTextsAsTheCollatorDoes)
{
    db->exec(QStringLiteral("CREATE TABLE T (n TEXT)"));
    const QString longName = QString(300, u'a');
    // The long texts share 300 letters and differ only in the last, so a comparison that stopped
    // early would find them equal. The casts keep the raw bytes, and FF is never valid in UTF-8.
    db->exec(QStringLiteral("INSERT INTO T VALUES (:a), (:b), (:c), (:d), (:e), (CAST(x'5aff61' AS TEXT)), (CAST(x'43ff' AS TEXT))"),
             {{QStringLiteral("a"), longName + u'c'}, {QStringLiteral("b"), longName + u'b'},
              {QStringLiteral("c"), longName + QString::fromUtf8("č")}, {QStringLiteral("d"), QString::fromUtf8("Čačak")},
              {QStringLiteral("e"), QStringLiteral("Zaba")}});
    QCollator c(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    c.setCaseSensitivity(Qt::CaseSensitive);
    QList<QByteArray> stored;
    // Read as a blob so that the bad bytes arrive unchanged and are decoded only below, by
    // fromUtf8.
    for (const Row& r : db->select(QStringLiteral("SELECT CAST(n AS BLOB) FROM T ORDER BY n COLLATE serbian")))
        stored << r.value(0).toByteArray();
    ASSERT_EQ(stored.size(), 7);
    // Ordered neighbours prove the whole list ordered. Zero is allowed because distinct texts may
    // be equal to the collator.
    for (int i = 1; i < stored.size(); ++i)
        EXPECT_LE(c.compare(QString::fromUtf8(stored[i - 1]), QString::fromUtf8(stored[i])), 0) << i;
}

TEST_F(DbTest, DeclaredIndexColumnsOrderNamesByTheAlphabetAndCodesByCharacterCodes)
{
    db->ensureTable(imenikDef());
    const QStringList want = expectedNames();
    const QStringList codes = {QStringLiteral("Z1"), QString::fromUtf8("Č1"), QStringLiteral("a1"), QStringLiteral("B1"),
                               QStringLiteral("A10"), QStringLiteral("A2")};
    // Rows 0 to 5 take the listed codes, the others K06 to K22, padded so that byte order equals
    // numeric order. Even i goes to group a, which gets 12 of the 23 names.
    for (int i = 0; i < want.size(); ++i)
        db->exec(QStringLiteral("INSERT INTO Imenik (Sifra, Naziv, Grupa) VALUES (:s, :n, :g)"),
                 {{QStringLiteral("s"), i < codes.size() ? codes.at(i) : QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'))},
                  {QStringLiteral("n"), want.at((i * 7) % want.size())}, {QStringLiteral("g"), i % 2 ? "b" : "a"}});
    // the index in the file carries the collation, and the ordering uses it
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Imenik$Naziv'"))
                    .toString().contains(QStringLiteral("COLLATE serbian")));
    // The fourth column of a plan row is its description. Index entries end in the rowid, so the
    // index can deliver this whole ordering without a sort, but only if its collation matches.
    const QString plan = db->select(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM Imenik ORDER BY Naziv COLLATE serbian, rowid"))
                             .value(0).value(3).toString();
    EXPECT_TRUE(plan.contains(QStringLiteral("Imenik$Naziv"))) << plan.toStdString();

    Table t(db.get(), QStringLiteral("Imenik"));
    t.setIndexName(QStringLiteral("Naziv"));
    t.open();
    EXPECT_EQ(column(t, QStringLiteral("Naziv")), want);
    QStringList backwards;
    for (t.last(); !t.bof(); t.prior())
        backwards.prepend(t[QStringLiteral("Naziv")].asString());
    EXPECT_EQ(backwards, want);
    // setIndexFieldNames over a declared index's fields takes its collation
    t.setIndexFieldNames(QStringLiteral("Naziv"));
    EXPECT_EQ(column(t, QStringLiteral("Naziv")), want);
    // a range on the name index runs by the alphabet: from Č to Ć
    t.setIndexName(QStringLiteral("Naziv"));
    // Ćosić lies above a bare Ć, hence the bound Ćz. By bytes the range would be empty, as Ć (C4
    // 86) precedes Č (C4 8C).
    t.setRange({QString::fromUtf8("Č")}, {QString::fromUtf8("Ćz")});
    EXPECT_EQ(column(t, QStringLiteral("Naziv")),
              (QStringList{QString::fromUtf8("Čeda"), QString::fromUtf8("čvor"), QString::fromUtf8("Ćosić")}));
    t.cancelRange();
    // a mixed index: the group by codes, the name by the alphabet
    t.setIndexName(QStringLiteral("GrupaNaziv"));
    QStringList groupA;
    // Grupa leads the index, so the a rows come first and the next group ends the walk.
    for (t.first(); !t.eof(); t.next())
        if (t[QStringLiteral("Grupa")].asString() == QLatin1String("a")) groupA << t[QStringLiteral("Naziv")].asString();
        else break;
    QStringList sortedA = groupA;
    std::sort(sortedA.begin(), sortedA.end(),
              [&](const QString& x, const QString& y) { return want.indexOf(x) < want.indexOf(y); });
    EXPECT_EQ(groupA.size(), 12);
    EXPECT_EQ(groupA, sortedA);
    // codes keep their binary order
    t.setIndexName(QStringLiteral("Sifra"));
    // A10 precedes A2 because the character 1 is below 2. Z1 and a1 follow the K codes, and Č1 is
    // last, since its first byte C4 lies above ASCII.
    const QStringList got = column(t, QStringLiteral("Sifra")).mid(0, 6);
    EXPECT_EQ(got, (QStringList{QStringLiteral("A10"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("K06"),
                                QStringLiteral("K07"), QStringLiteral("K08")}));
    EXPECT_EQ(column(t, QStringLiteral("Sifra")).last(), QString::fromUtf8("Č1"));
    // a unique name index refuses only a true duplicate
    t.append();
    t[QStringLiteral("Naziv")] = QStringLiteral("ANA");
    EXPECT_NO_THROW(t.post());
    t.append();
    t[QStringLiteral("Naziv")] = QStringLiteral("Ana");
    EXPECT_THROW(t.post(), KeyViolation);
    t.cancel();
}

TEST_F(DbTest, FilesWithNameIndexesAreCopiedAndCheckedWithTheirCollation)
{
    db->ensureTable(imenikDef());
    for (const QStringList& r : {QStringList{QStringLiteral("1"), QString::fromUtf8("Čeda")}, QStringList{QStringLiteral("2"), QStringLiteral("Cvetko")}})
        db->exec(QStringLiteral("INSERT INTO Imenik (Sifra, Naziv) VALUES (:s, :n)"),
                 {{QStringLiteral("s"), r.at(0)}, {QStringLiteral("n"), r.at(1)}});
    // The check compares index entries in order, so it needs the collation registered on the
    // connection that runs it.
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const QString copy = dir.filePath(QStringLiteral("kopija.sqlite"));
    db::Database::saveCopyOfFile(db->filePath(), copy);
    QTemporaryDir other;
    // A database is opened by folder, under the name fileName() gives, so the copy must be renamed
    // to it.
    ASSERT_TRUE(QFile::rename(copy, other.filePath(db::Database::fileName())));
    db::Database second(QStringLiteral("Kopija"), db::DatabaseKind::Godina, &session);
    second.setFolder(other.path());
    ASSERT_TRUE(second.connect()) << second.lastError().toStdString();
    EXPECT_EQ(second.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(second.scalar(QStringLiteral("SELECT Naziv FROM Imenik ORDER BY Naziv COLLATE serbian")).toString(),
              QStringLiteral("Cvetko"));
}
