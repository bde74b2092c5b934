// The request register's own API: a source's commitment and payment request
// made together, and removed by every reference column the source sets, the
// first of each kind with its external ids, in the caller's transaction and
// through a year attached to another database.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "shell/IsibRegister.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

using shell::RequestSource;

namespace {

class RequestRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        shell::RegisterIsibTables();
        year.setFolder(dir.path());
        year.connect(db::OpenMode::Create);
    }
    void TearDown() override { db::Schema::setCurrent(nullptr); }
    static RequestSource salaries(int part)
    {
        RequestSource s;
        s.moduleType = 1;
        s.year = 2024;
        s.month = 4;
        s.part = part;
        s.parts = 2;
        return s;
    }
    QStringList rows()
    {
        QStringList out;
        for (const db::Row& r : year.select(QStringLiteral("select \"Id\", \"DocType\", \"ModuleType\", \"RefSalP\", "
                                                           "\"ComId\" from XmlExportIsib order by \"Id\"")))
            out << QStringLiteral("%1:%2/%3/%4/%5").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                         r.value(3).toString(), r.value(4).toString());
        return out;
    }
    // the test's own declarations, current while it runs (the databases apply them)
    struct Current {
        Current() { db::Schema::setCurrent(&schema); }
        db::Schema schema;
    } current;
    QTemporaryDir dir;
    db::Database year{QStringLiteral("Godina"), db::DatabaseKind::Godina};
};

} // namespace

TEST_F(RequestRegister, RemovesTheFirstOfEachKindMatchingEverySetColumnWithItsExternalIds)
{
    const shell::RequestIds first = shell::AddRequests(year, salaries(1));
    EXPECT_EQ(first.commitment, 1);
    EXPECT_EQ(first.payment, 2);
    shell::AddRequests(year, salaries(2));
    shell::AddRequests(year, salaries(1));   // the same part made again
    RequestSource transport;
    transport.moduleType = 6;
    transport.refId = 7;
    transport.description = QStringLiteral("Prevoz broj: 3");
    shell::AddRequests(year, transport);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1:1/1/1/"), QStringLiteral("2:2/1/1/1"), QStringLiteral("3:1/1/2/"),
                                   QStringLiteral("4:2/1/2/3"), QStringLiteral("5:1/1/1/"), QStringLiteral("6:2/1/1/5"),
                                   QStringLiteral("7:1/6//"), QStringLiteral("8:2/6//7")}));
    EXPECT_EQ(year.scalar(QStringLiteral("select \"Description\" from XmlExportIsib where \"Id\" = 8")).toString(),
              QStringLiteral("Prevoz broj: 3"));
    for (int id : {1, 2, 5})
        year.exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"DocType\", \"ExternalId\", \"XmlExportIsibId\") "
                                 "values (1, 'x', :i)"),
                  {{QStringLiteral("i"), id}});

    // the number of parts unset: any; the first pair of part 1 goes with its ids
    RequestSource any = salaries(1);
    any.parts = QVariant();
    EXPECT_EQ(shell::RemoveRequests(year, any), 2);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("3:1/1/2/"), QStringLiteral("4:2/1/2/3"), QStringLiteral("5:1/1/1/"),
                                   QStringLiteral("6:2/1/1/5"), QStringLiteral("7:1/6//"), QStringLiteral("8:2/6//7")}));
    EXPECT_EQ(year.scalar(QStringLiteral("select group_concat(\"XmlExportIsibId\") from XmlExportIsibExternalIds")).toString(),
              QStringLiteral("5"));
    // a reference of another source, or another module's, removes nothing
    RequestSource other = salaries(1);
    other.parts = 3;
    EXPECT_EQ(shell::RemoveRequests(year, other), 0);
    RequestSource benefit = transport;
    benefit.moduleType = 5;
    EXPECT_EQ(shell::RemoveRequests(year, benefit), 0);
    EXPECT_EQ(rows().size(), 6);
}

TEST_F(RequestRegister, ItsWritesAreTheCallersTransactionAndReachAnAttachedYear)
{
    shell::AddRequests(year, salaries(1));
    {
        db::Transaction tx(year);   // the caller's write fails after the register's
        EXPECT_EQ(shell::RemoveRequests(year, salaries(1)), 2);
        shell::AddRequests(year, salaries(2));
    }
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1:1/1/1/"), QStringLiteral("2:2/1/1/1")}));

    QTemporaryDir firmDir;
    ASSERT_TRUE(firmDir.isValid());
    db::Database firma(QStringLiteral("Firma"), db::DatabaseKind::Firma);
    firma.setFolder(firmDir.path());
    firma.connect(db::OpenMode::Create);
    firma.attach(QStringLiteral("god"), dir.path());
    const shell::RequestIds ids = shell::AddRequests(firma, salaries(2), QStringLiteral("god"));
    EXPECT_EQ(ids.commitment, 3);
    EXPECT_EQ(shell::RemoveRequests(firma, salaries(1), QStringLiteral("god")), 2);
    firma.detach(QStringLiteral("god"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("3:1/1/2/"), QStringLiteral("4:2/1/2/3")}));
}
