// Sign-in, exit and password change.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>
#include "FakeShellData.h"
#include "PanelModules.h"
#include "ShellTest.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/windows/IzlazF.h"
#include "shell/Passwords.h"
#include "shell/windows/PromSifreF.h"

namespace {

class SignIn : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        data.supervisor = *shell::HashPassword(QStringLiteral("nadzor"));
        data.addUser(1, QStringLiteral("Ana"), QStringLiteral("ana1"));
        data.addUser(2, QStringLiteral("Boris"), QString());
        data.addUser(3, QStringLiteral("supervisor"), QStringLiteral("sup3"));
        main = std::make_unique<TGlavnaF>();
        shell::InstallMenus(*main, {&modules});
        main->setShellData(&data);
        main->endProgramHook = [this] { ++ended; };
        shell::SetCurrentUser({});
    }
    void TearDown() override
    {
        main.reset();
        ShellTest::TearDown();
    }

    // Runs the sign-in; each attempt selects a user and types a password, then
    // presses "Prihvati". Attempts stop when the window closes.
    bool signIn(const QList<QPair<QString, QString>>& attempts)
    {
        bool result = false;
        ui::testing::runModal([&] { result = main->signIn()->Run(); }, [&](QWidget* w) {
            auto* s = qobject_cast<TIdentifikacijaF*>(w);
            ASSERT_NE(s, nullptr);
            for (const auto& [user, password] : attempts) {
                if (!s->isVisible())
                    break;
                s->selectUser(user);
                s->Edit1->setText(password);
                s->BitBtn1->click();
            }
            if (s->isVisible())
                s->BitBtn2->click();
        });
        return result;
    }

    FakeShellData data;
    PanelModules modules;
    std::unique_ptr<TGlavnaF> main;
    int ended = 0;
};

} // namespace

TEST_F(SignIn, SupervisorPasswordWithAnyUserSelected)
{
    data.rights[1] = {{QStringLiteral("TBitBtn"), QStringLiteral("BitBtn2"), true}};
    ASSERT_TRUE(signIn({{QStringLiteral("Ana"), QStringLiteral("ana1")}}));
    EXPECT_FALSE(main->ModuleButton(QStringLiteral("BitBtn2"))->isEnabled());
    EXPECT_FALSE(main->supervisorVisible());

    ASSERT_TRUE(signIn({{QStringLiteral("Ana"), QStringLiteral("nadzor")}}));
    const shell::SignedInUser& u = shell::CurrentUser();
    EXPECT_TRUE(u.supervisor);
    EXPECT_TRUE(u.administrator);
    EXPECT_EQ(u.name, QStringLiteral("supervisor"));
    EXPECT_TRUE(main->supervisorVisible());
    EXPECT_TRUE(main->ModuleButton(QStringLiteral("BitBtn2"))->isEnabled());   // no per-user rights for the supervisor
    ASSERT_EQ(data.signIns.size(), 2);
    EXPECT_TRUE(data.signIns[1].supervisor);
    EXPECT_TRUE(logText().contains(QStringLiteral(") | Uspesna identifikacija. Korisnicko ime: Supervisor\r\n")));
}

TEST_F(SignIn, UserNamedSupervisorIsNoSupervisor)
{
    ASSERT_TRUE(signIn({{QStringLiteral("supervisor"), QStringLiteral("sup3")}}));
    EXPECT_FALSE(shell::CurrentUser().supervisor);
    EXPECT_FALSE(shell::CurrentUser().administrator);
    EXPECT_FALSE(main->supervisorVisible());
}

TEST_F(SignIn, EmptySupervisorPasswordNeverMatches)
{
    data.supervisor.clear();
    // Ana has a password; an empty typed one is wrong for her and is no supervisor.
    // Each wrong one is said before the next try, the last one says the program ends.
    ask().button(1).button(1).button(1);
    EXPECT_FALSE(signIn({{QStringLiteral("Ana"), QString()}, {QStringLiteral("Ana"), QString()},
                         {QStringLiteral("Ana"), QString()}}));
    EXPECT_EQ(main->signIn()->failures(), 3);
    EXPECT_FALSE(shell::CurrentUser().signedIn);
    ASSERT_EQ(ask().asked().size(), 3);
    EXPECT_EQ(ask().asked()[0].text,
              QStringLiteral("Šifra nije tačna za korisnika \"Ana\". Pokušajte ponovo (preostalo pokušaja: 2)."));
    EXPECT_TRUE(ask().asked()[1].text.endsWith(QStringLiteral("(preostalo pokušaja: 1).")));
    EXPECT_EQ(ask().asked()[2].text, QStringLiteral("Šifra nije tačna. Posle tri netačne šifre program se zatvara."));
}

TEST_F(SignIn, UserWithoutPasswordSignsInWithEmptyField)
{
    ASSERT_TRUE(signIn({{QStringLiteral("Boris"), QString()}}));
    EXPECT_EQ(shell::CurrentUser().name, QStringLiteral("Boris"));
    EXPECT_EQ(data.refreshes, 1);
    EXPECT_EQ(main->TopLine->text(), QStringLiteral("Skola Vuk, Beograd - 2024. godina"));
}

TEST_F(SignIn, FailuresCountPerRunAcrossTheExitDialog)
{
    ask().button(1).button(1).button(1);
    ASSERT_TRUE(signIn({{QStringLiteral("Ana"), QStringLiteral("x1")},
                        {QStringLiteral("Ana"), QStringLiteral("x2")},
                        {QStringLiteral("Ana"), QStringLiteral("ana1")}}));
    EXPECT_EQ(main->signIn()->failures(), 2);
    EXPECT_EQ(ended, 0);
    // Back to the sign-in through the exit dialog; one more wrong password ends it.
    int answer = 0;
    ui::testing::runModal([&] { answer = main->exitDialog()->Execute(); }, [&](QWidget* w) {
        auto* x = qobject_cast<TIzlazF*>(w);
        ASSERT_NE(x, nullptr);
        QTimer::singleShot(0, [] {
            auto* s = qobject_cast<TIdentifikacijaF*>(QApplication::activeModalWidget());
            ASSERT_NE(s, nullptr);
            s->selectUser(QStringLiteral("Ana"));
            s->Edit1->setText(QStringLiteral("x3"));
            s->BitBtn1->click();
        });
        x->BitBtn2->click();
    });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(main->signIn()->failures(), 3);
    EXPECT_EQ(ended, 1);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral(") | Povratak na identifikacionu formu.\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(") | Pogresna sifra! Korisnicko ime: Ana\r\n")));
    EXPECT_TRUE(log.endsWith(QStringLiteral(") | Izlaz iz programa, posle 3 netacne sifre\r\n")));
    // The log never holds a typed password.
    for (const QString& typed : {QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x3"),
                                 QStringLiteral("ana1")})
        EXPECT_FALSE(log.contains(typed)) << typed.toStdString();
}

TEST_F(SignIn, CancelEndsBeforeSignIn)
{
    EXPECT_FALSE(signIn({}));
    EXPECT_TRUE(logText().endsWith(QStringLiteral(") | Izlaz iz programa pre identifikacije.\r\n")));
}

TEST_F(SignIn, TypingInTheUserListGoesToThePassword)
{
    ui::testing::runModal([&] { main->signIn()->Run(); }, [&](QWidget* w) {
        auto* s = qobject_cast<TIdentifikacijaF*>(w);
        s->selectUser(QStringLiteral("Ana"));
        s->Edit1->setText(QStringLiteral("stale"));
        s->DBGrid1->setFocus();
        QTest::keyClicks(s->DBGrid1, QStringLiteral("an"));
        EXPECT_EQ(s->Edit1->text(), QStringLiteral("stalean"));
        EXPECT_EQ(s->Edit1->cursorPosition(), 7);
        QTest::keyClicks(s->Edit1, QStringLiteral("a1"));
        s->Edit1->setText(QStringLiteral("ana1"));
        s->BitBtn1->click();
    });
    EXPECT_EQ(shell::CurrentUser().name, QStringLiteral("Ana"));
    EXPECT_TRUE(main->signIn()->Edit1->text().isEmpty());
}

TEST_F(SignIn, PasswordFieldsEchoQuestionMarks)
{
    EXPECT_EQ(main->signIn()->Edit1->echoMode(), QLineEdit::Password);
    const QString shown = main->signIn()->Edit1->displayText();
    main->signIn()->Edit1->setText(QStringLiteral("abc"));
    EXPECT_EQ(main->signIn()->Edit1->displayText(), QStringLiteral("???"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SignIn, RightsDisableButtonsAndMenuItemsByName)
{
    main->SetCommand(QStringLiteral("Opcije1"), [] {});
    data.rights[1] = {{QStringLiteral("TBitBtn"), QStringLiteral("BitBtn2"), true},
                      {QStringLiteral("TMenuItem"), QStringLiteral("Opcije1"), true},
                      {QStringLiteral("TMenuItem"), QStringLiteral("NoSuchItem"), true},
                      {QStringLiteral("TForm"), QStringLiteral("GlavnaF"), true}};
    ASSERT_TRUE(signIn({{QStringLiteral("Ana"), QStringLiteral("ana1")}}));
    auto* opcije = main->findChild<QAction*>(QStringLiteral("Opcije1"));
    ASSERT_NE(opcije, nullptr);
    EXPECT_FALSE(opcije->isEnabled());
    EXPECT_FALSE(main->ModuleButton(QStringLiteral("BitBtn2"))->isEnabled());
    EXPECT_TRUE(main->isEnabled());   // other kinds are not applied here
    // Ctrl+S while "Šifrarnici" is disabled leaves the menu as it is.
    main->RunShortcut(QStringLiteral("SerProg"));
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("ServisPrograma"));
    main->RunShortcut(QStringLiteral("sifrar"));
    EXPECT_EQ(main->currentMenuName(), QStringLiteral("ServisPrograma"));
    // Boris has no rows: what Ana's rights disabled is enabled again.
    ASSERT_TRUE(signIn({{QStringLiteral("Boris"), QString()}}));
    EXPECT_TRUE(opcije->isEnabled());
    EXPECT_TRUE(main->ModuleButton(QStringLiteral("BitBtn2"))->isEnabled());
}

TEST_F(SignIn, BackupReminderWithoutArchives)
{
    data.options.insert(QStringLiteral("Podsetnih backup"), true);
    data.options.insert(QStringLiteral("Broj dana backup"), 100000);
    ask().button(7);
    ASSERT_TRUE(signIn({{QStringLiteral("Boris"), QString()}}));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].title, QStringLiteral("Upozorenje (kod: 0001)"));
    EXPECT_TRUE(ask().asked()[0].text.contains(QStringLiteral("nijednu arhivu")));
    EXPECT_TRUE(logText().contains(QStringLiteral(
        ") | Upozorenje (kod: 0001) : Program nije nasao nijednu arhivu. Da li zelite da arhivirate podatke? | Odgovor:7\r\n")));
    EXPECT_EQ(data.options.value(QStringLiteral("Put do BackUp-a")).toString(), folder() + QStringLiteral("/BackUp"));
}

TEST_F(SignIn, ExitDialogAnswers)
{
    struct Case { const char* button; int answer; const char* logLine; int ends; };
    const Case cases[] = {
        {"BitBtn1", 2, ") | Odustajanje od napustanja programa.\r\n", 0},
        {"BitBtn3", 6, ") | Izlaz iz programa.\r\n", 1},
    };
    for (const Case& c : cases) {
        ended = 0;
        ui::testing::runModal([&] { main->Exit(); }, [&](QWidget* w) {
            ASSERT_TRUE(ui::testing::click(w, QLatin1String(c.button)));
        });
        EXPECT_TRUE(logText().endsWith(QLatin1String(c.logLine))) << c.button;
        EXPECT_EQ(ended, c.ends) << c.button;
    }
}

TEST_F(SignIn, PasswordChange)
{
    TPromSifreF dlg;
    const QString stored = *shell::HashPassword(QStringLiteral("stara"));
    QString newStored;
    auto store = [&](const QString& s) { newStored = s; };
    // Different new and confirmation texts: the dialog stays open.
    ask().button(1);
    bool changed = false;
    ui::testing::runModal([&] { changed = shell::ChangePassword(dlg, QStringLiteral("Ana"), stored, store); },
                          [&](QWidget* w) {
                              auto* d = qobject_cast<TPromSifreF*>(w);
                              ASSERT_NE(d, nullptr);
                              EXPECT_EQ(d->Edit1->text(), QStringLiteral("Ana"));
                              d->Edit2->setText(QStringLiteral("stara"));
                              d->Edit3->setText(QStringLiteral("nova"));
                              d->Edit4->setText(QStringLiteral("novx"));
                              d->BitBtn1->click();
                              EXPECT_TRUE(d->isVisible());
                              d->Edit4->setText(QStringLiteral("nova"));
                              d->BitBtn1->click();
                          });
    EXPECT_TRUE(changed);
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("nova"), newStored));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1009)"));
    // A wrong current password: message 2009 and nothing stored.
    newStored.clear();
    ask().button(1);
    ui::testing::runModal([&] { changed = shell::ChangePassword(dlg, QStringLiteral("Ana"), stored, store); },
                          [&](QWidget* w) {
                              auto* d = qobject_cast<TPromSifreF*>(w);
                              d->Edit2->setText(QStringLiteral("kriva"));
                              d->Edit3->setText(QStringLiteral("n"));
                              d->Edit4->setText(QStringLiteral("n"));
                              d->BitBtn1->click();
                          });
    EXPECT_FALSE(changed);
    EXPECT_TRUE(newStored.isEmpty());
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2009)"));
}

TEST(PasswordRight, WhoMayChangeWhosePassword)
{
    shell::SignedInUser admin{true, false, true, 1, QStringLiteral("Ana")};
    shell::SignedInUser user{true, false, false, 2, QStringLiteral("Boris")};
    shell::SignedInUser sup{true, true, true, 0, QStringLiteral("supervisor")};
    struct Case { shell::SignedInUser who; QString row; bool rowAdmin; bool may; };
    const Case cases[] = {
        {admin, QStringLiteral("Boris"), false, true},
        {admin, QStringLiteral("Cica"), true, false},
        {admin, QStringLiteral("Ana"), true, true},
        {user, QStringLiteral("Boris"), false, true},
        {user, QStringLiteral("Cica"), false, false},
        {sup, QStringLiteral("Cica"), true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::MayChangePassword(c.who, c.row, c.rowAdmin), c.may) << c.who.name.toStdString() << c.row.toStdString();
}

namespace {

// Hashing fails while this lives (more memory asked for than there can be).
struct FailingHash {
    FailingHash() { shell::SetPasswordHashCost(1, std::numeric_limits<size_t>::max()); }
    ~FailingHash() { shell::ResetPasswordHashCost(); }
};

// Nothing typed is left in the edit, not even in its undo history.
void expectWiped(QLineEdit* e)
{
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    e->setEchoMode(QLineEdit::Normal);
    e->undo();
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << ": " << e->text().toStdString();
    e->setEchoMode(QLineEdit::Password);
}

} // namespace

TEST_F(SignIn, AFailedHashStoresNothing)
{
    TPromSifreF dlg;
    const QString stored = *shell::HashPassword(QStringLiteral("stara"));
    int stores = 0;
    auto store = [&](const QString&) { ++stores; };
    bool changed = true;
    ask().button(1);
    {
        FailingHash failing;
        EXPECT_FALSE(shell::HashPassword(QStringLiteral("x")).has_value());
        ui::testing::runModal([&] { changed = shell::ChangePassword(dlg, QStringLiteral("Ana"), stored, store); },
                              [&](QWidget* w) {
                                  auto* d = qobject_cast<TPromSifreF*>(w);
                                  d->Edit2->setText(QStringLiteral("stara"));
                                  d->Edit3->setText(QStringLiteral("nova"));
                                  d->Edit4->setText(QStringLiteral("nova"));
                                  d->BitBtn1->click();
                              });
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2009)"));

    // The sign-in of a user whose password is still plain keeps it when the
    // hashed form cannot be made; the user is signed in.
    data.userList[0].password = QStringLiteral("ana1");
    {
        FailingHash failing;
        EXPECT_TRUE(signIn({{QStringLiteral("Ana"), QStringLiteral("ana1")}}));
    }
    EXPECT_EQ(data.userList[0].password, QStringLiteral("ana1"));
    // With hashing back, the next sign-in stores the hashed form.
    EXPECT_TRUE(signIn({{QStringLiteral("Ana"), QStringLiteral("ana1")}}));
    EXPECT_TRUE(data.userList[0].password.startsWith(QLatin1String("$argon2")));
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("ana1"), data.userList[0].password));
}

TEST_F(SignIn, APlainPasswordThatLooksLikeAHashStillMatches)
{
    const QString plain = QStringLiteral("$argon2id$moja");
    data.userList[0].password = plain;
    EXPECT_TRUE(shell::PasswordMatches(plain, plain));
    EXPECT_FALSE(shell::PasswordMatches(QStringLiteral("$argon2id$moj"), plain));
    EXPECT_TRUE(shell::NeedsRehash(plain));
    EXPECT_TRUE(signIn({{QStringLiteral("Ana"), plain}}));
    EXPECT_TRUE(shell::PasswordMatches(plain, data.userList[0].password));
    EXPECT_NE(data.userList[0].password, plain);
}

TEST_F(SignIn, TypedPasswordsAreWipedAfterUse)
{
    // A wrong and then a right password in the sign-in window.
    ask().button(1);   // the wrong one is said
    bool result = false;
    ui::testing::runModal([&] { result = main->signIn()->Run(); }, [&](QWidget* w) {
        auto* s = qobject_cast<TIdentifikacijaF*>(w);
        s->selectUser(QStringLiteral("Ana"));
        s->Edit1->setFocus();
        QTest::keyClicks(s->Edit1, QStringLiteral("kriva"));
        s->BitBtn1->click();
        expectWiped(s->Edit1);
        QTest::keyClicks(s->Edit1, QStringLiteral("ana1"));
        s->BitBtn1->click();
    });
    EXPECT_TRUE(result);
    expectWiped(main->signIn()->Edit1);

    // The three fields of the password dialog, whatever the answer.
    TPromSifreF dlg;
    const QString stored = *shell::HashPassword(QStringLiteral("stara"));
    ask().button(1);
    QString newStored;
    bool changed = false;
    ui::testing::runModal([&] { changed = shell::ChangePassword(dlg, QStringLiteral("Ana"), stored,
                                                                [&](const QString& s) { newStored = s; }); },
                          [&](QWidget* w) {
                              auto* d = qobject_cast<TPromSifreF*>(w);
                              for (auto [e, t] : {std::pair{d->Edit2, "stara"}, {d->Edit3, "nova"}, {d->Edit4, "nova"}}) {
                                  e->setFocus();
                                  QTest::keyClicks(e, QString::fromLatin1(t));
                              }
                              d->BitBtn1->click();
                          });
    for (QLineEdit* e : {dlg.Edit2, dlg.Edit3, dlg.Edit4})
        expectWiped(e);
    // The typed passwords were used before they were wiped.
    EXPECT_TRUE(changed);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1009)"));
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("nova"), newStored));
}

namespace {

// Searches the readable memory of this process for needles, through
// /proc/self/maps and /proc/self/mem. The needles and the read buffer live in
// a mapping of their own that the search leaves out, so that the search finds
// only copies made elsewhere.
class MemorySearch {
public:
    static constexpr size_t kNeedle = 256, kBuffer = 8 << 20;
    MemorySearch()
    {
        m_area = static_cast<char*>(mmap(nullptr, kArea, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    }
    ~MemorySearch()
    {
        if (m_area != MAP_FAILED) {
            std::memset(m_area, 0, kArea);
            munmap(m_area, kArea);
        }
    }
    bool ready() const { return m_area != MAP_FAILED; }
    // Needle i, kNeedle bytes at most; its length is set with setLength.
    char* needle(int i) { return m_area + size_t(i) * kNeedle; }
    void setLength(int i, size_t n) { m_lengths[size_t(i)] = n; }

    // The addresses where needle i occurs outside the search's own mapping.
    std::vector<quintptr> find(int i)
    {
        std::vector<quintptr> hits;
        const size_t n = m_lengths[size_t(i)];
        FILE* maps = std::fopen("/proc/self/maps", "r");
        const int mem = open("/proc/self/mem", O_RDONLY);
        if (!maps || mem < 0 || n == 0) {
            ADD_FAILURE() << "process memory cannot be read";
            if (maps)
                std::fclose(maps);
            if (mem >= 0)
                close(mem);
            return hits;
        }
        char line[512];
        const quintptr own = quintptr(m_area);
        while (std::fgets(line, sizeof line, maps)) {
            unsigned long long from = 0, to = 0;
            char perms[5] = {};
            if (std::sscanf(line, "%llx-%llx %4s", &from, &to, perms) != 3 || perms[0] != 'r')
                continue;
            // Left out: the kernel's pages, and the sanitizer's shadow memory
            // (terabytes reserved, hardly any of it in use) that a read would
            // fault in page by page.
            if (std::strstr(line, "[vvar") || std::strstr(line, "[vsyscall]") || to - from > (4ull << 30))
                continue;
            // The kernel may merge the own mapping with its neighbours: the
            // parts before and after it are read.
            if (from < own + kArea && own < to) {
                if (from < own)
                    scan(mem, from, own, n, i, hits);
                if (own + kArea < to)
                    scan(mem, own + kArea, to, n, i, hits);
                continue;
            }
            scan(mem, from, to, n, i, hits);
        }
        std::fclose(maps);
        close(mem);
        return hits;
    }

private:
    void scan(int mem, unsigned long long from, unsigned long long to, size_t n, int i, std::vector<quintptr>& hits)
    {
        char* buf = m_area + kNeedles;
        {
            // Overlapping reads so that a needle across two reads is found.
            for (unsigned long long at = from; at < to;) {
                const size_t want = size_t(std::min<unsigned long long>(kBuffer, to - at));
                const ssize_t got = pread(mem, buf, want, off_t(at));
                if (got <= 0)
                    break;
                for (const char* p = buf; (p = static_cast<const char*>(memmem(p, size_t(buf + got - p), needle(i), n)));
                     ++p)
                    hits.push_back(quintptr(at + (p - buf)));
                if (size_t(got) < want || at + got >= to)
                    break;
                at += size_t(got) - (n - 1);
            }
        }
    }

    static constexpr size_t kNeedles = 6 * kNeedle, kArea = kNeedles + kBuffer;
    char* m_area = static_cast<char*>(MAP_FAILED);
    size_t m_lengths[6] = {};
};

} // namespace

TEST_F(SignIn, NoCopyOfTheTypedPasswordStaysInMemory)
{
    MemorySearch search;
    ASSERT_TRUE(search.ready());
    // Two passwords that appear nowhere in the program's files: a wrong one and
    // the right one, each as the UTF-16 the edit holds and the UTF-8 the hash
    // is given. They are made here, written only into the search's own mapping
    // and typed key by key.
    const int length = 14;
    auto make = [&](int which, unsigned seed) {
        char* utf8 = search.needle(2 * which);
        char16_t* utf16 = reinterpret_cast<char16_t*>(search.needle(2 * which + 1));
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            const char c = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"[(seed >> 16) % 57];
            utf8[k] = c;
            utf16[k] = char16_t(c);
        }
        search.setLength(2 * which, length);
        search.setLength(2 * which + 1, 2 * length);
    };
    make(0, 0x5eedu);
    make(1, 0xc0ffeeu);
    make(2, 0xbeefu);
    {
        QString right = QString::fromUtf16(reinterpret_cast<const char16_t*>(search.needle(3)), length);
        data.userList[0].password = *shell::HashPassword(right);
        shell::WipeText(right);
    }
    auto type = [&](QLineEdit* e, int which) {
        e->setFocus();
        for (int k = 0; k < length; ++k)
            QTest::keyClick(e, search.needle(2 * which)[k]);
    };
    bool result = false;
    ask().button(1);   // the wrong one is said
    ui::testing::runModal([&] { result = main->signIn()->Run(); }, [&](QWidget* w) {
        auto* s = qobject_cast<TIdentifikacijaF*>(w);
        s->selectUser(QStringLiteral("Ana"));
        type(s->Edit1, 0);
        s->BitBtn1->click();
        type(s->Edit1, 1);
        // The search finds what the edit holds.
        EXPECT_FALSE(search.find(3).empty());
        s->BitBtn1->click();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(shell::CurrentUser().name, QStringLiteral("Ana"));
    const char* what[] = {"wrong", "right", "new"};
    auto expectNone = [&](int passwords) {
        for (int i = 0; i < 2 * passwords; ++i)
            EXPECT_TRUE(search.find(i).empty()) << what[i / 2] << " password, " << (i % 2 ? "UTF-16" : "UTF-8")
                                                << ": " << search.find(i).size() << " copies";
    };
    expectNone(2);

    // The password change: the current password and the new one twice.
    TPromSifreF dlg;
    ask().button(1);
    bool changed = false;
    ui::testing::runModal([&] { changed = shell::ChangePassword(dlg, QStringLiteral("Ana"), data.userList[0].password,
                                                                [&](const QString& s) { data.userList[0].password = s; }); },
                          [&](QWidget* w) {
                              auto* d = qobject_cast<TPromSifreF*>(w);
                              type(d->Edit2, 1);
                              type(d->Edit3, 2);
                              type(d->Edit4, 2);
                              d->BitBtn1->click();
                          });
    EXPECT_TRUE(changed);
    expectNone(3);
}
