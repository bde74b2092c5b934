// Refusals of the code-list window as the user meets them: a record refused by
// its rule stays in edit with what was typed, and the messages name the fields
// by the captions the window shows them under.
#include "platform/db/Errors.h"
#include "platform/ui/Widgets.h"
#include "tests/univer/UniverTest.h"

TEST_F(UniverTest, ARefusedChangeKindKeepsWhatWasTypedAndStaysInEdit)
{
    TUniver1F* w = open(QStringLiteral("Vrste promena u blagajni"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));   // Novi
    db::Dataset& d = *w->Dataset();
    d.fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Uplata pazara"));
    d.fieldByName(QStringLiteral("Racun1")).setValue(QStringLiteral("243111"));
    d.fieldByName(QStringLiteral("Racun2")).setValue(QStringLiteral("742111"));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));   // Prihvati: two accounts are refused
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].text,
              QStringLiteral("Mozete uneti samo 1 ,3 ili 5 konta\nPopunjena polja: \"Konto duguje\", \"Konto potrazuje\"."));
    EXPECT_EQ(d.state(), db::DataSetState::Insert);
    EXPECT_EQ(d.fieldByName(QStringLiteral("Naziv")).asString(), QStringLiteral("Uplata pazara"));
    EXPECT_EQ(d.fieldByName(QStringLiteral("Racun2")).asString(), QStringLiteral("742111"));
    // Mended, it is stored.
    d.fieldByName(QStringLiteral("Racun1")).clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    EXPECT_FALSE(d.isEditing());
    EXPECT_EQ(data().Firma->scalar(QStringLiteral("SELECT \"Racun2\" FROM Sifrarnici WHERE \"Sifrarnik\" = "
                                                  "'Vrste promena u blagajni' AND \"Naziv\" = 'Uplata pazara'"))
                  .toString(),
              QStringLiteral("742111"));
}

TEST_F(UniverTest, RequiredFieldMessagesNameTheFieldsByTheirCaptions)
{
    struct Case {
        const char* window;
        QList<QPair<QString, QVariant>> typed;
        const char* message;   // the part of message 2015 after its number's text
    };
    const Case cases[] = {
        // the bank the way of payment asks for, and every required field, in one message
        {"Stalno zaposleni",
         {{QStringLiteral("Ime"), QStringLiteral("Ana")}, {QStringLiteral("Prezime"), QStringLiteral("Anić")}},
         "Nisu popunjena polja \"Banka\", \"Strucna sprema\", \"Radno mesto\", \"Opština\", \"Radna jedinica\"."},
        {"Stalno zaposleni",
         {{QStringLiteral("Ime"), QStringLiteral("Ana")}, {QStringLiteral("Prezime"), QStringLiteral("Anić")},
          {QStringLiteral("Nacin isplate"), QString::fromUtf8("keš na ruke")},
          {QStringLiteral("Pocetak radnog odnosa"), QVariant()}},
         "Nisu popunjena polja \"Strucna sprema\", \"Radno mesto\", \"Pocetak radnog odnosa\", \"Opština\", "
         "\"Radna jedinica\"."},
        {"Popis sindikata", {{QStringLiteral("Naziv"), QStringLiteral("Sindikat")}},
         "Nisu popunjena polja \"Racun za uplatu doprinosa\", \"Procenat (%)\"."},
        {"Popis sindikata",
         {{QStringLiteral("Naziv"), QStringLiteral("Sindikat")}, {QStringLiteral("Racun1"), QStringLiteral("840-1")}},
         "Nije popunjeno polje \"Procenat (%)\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        TUniver1F* w = open(QString::fromUtf8(c.window));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
        db::Dataset& d = *w->Dataset();
        for (const auto& [f, v] : c.typed)
            d.fieldByName(f).setValue(v);
        ask().clear();
        ask().button(1);
        try {
            ui::testing::click(w, QStringLiteral("BitBtn3"));
        } catch (const db::Abort&) {   // a rule's refusal, told already
        }
        ASSERT_EQ(ask().asked().size(), 1);
        EXPECT_TRUE(ask().asked()[0].text.endsWith(QString::fromUtf8(c.message))) << ask().asked()[0].text.toStdString();
        EXPECT_TRUE(d.isEditing());
        d.cancel();
        w->close();
        ui::testing::processEvents();
    }
}
