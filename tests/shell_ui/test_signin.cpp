// Sign-in, exit and password change.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QInputMethodQueryEvent>
#include <QTest>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <random>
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

TEST_F(SignIn, TheClosedWindowKeepsNoImageAndOpensAgain)
{
    ASSERT_TRUE(signIn({{QStringLiteral("Boris"), QString()}}));
    EXPECT_EQ(main->signIn()->backingStore(), nullptr);
    EXPECT_EQ(main->signIn()->windowHandle(), nullptr);
    bool shown = false;
    ui::testing::runModal([&] { EXPECT_FALSE(main->signIn()->Run()); }, [&](QWidget* w) {
        shown = w == main->signIn() && w->isVisible() && w->windowHandle() && w->backingStore();
        main->signIn()->BitBtn2->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(main->signIn()->backingStore(), nullptr);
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

// Searches the readable memory of this process (/proc/self/maps and
// /proc/self/mem: heap, stacks, every private and anonymous mapping) for
// passwords made at run time: as UTF-8, as UTF-16, and as UTF-16 characters
// spread at a fixed stride up to 32 bytes, as an undo history keeps one typed
// character per entry. (Wider strides are left out: under AddressSanitizer
// every call has a stack frame of its own, 64 bytes apart or more, and the
// frames of the calls that sent the keys one by one keep a key each.) The passwords and the read buffer live in a mapping of the search's
// own that the search leaves out, so it finds only copies made elsewhere.
// Freed memory counts as it is: under AddressSanitizer the quarantine keeps
// freed blocks untouched, so a copy is found unless it was overwritten before
// it was freed.
class MemorySearch {
public:
    static constexpr int kPasswords = 3, kLength = 14, kMaxStride = 32;
    struct Copies {
        int utf8 = 0, utf16 = 0, spread = 0;
    };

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

    // Password i: kLength random letters and digits. Drawn at run time: from
    // a fixed seed the compiler may work them out and put them in the program.
    void make(int i)
    {
        static const char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        std::random_device random;
        for (int k = 0; k < kLength; ++k)
            m_area[i * kLength + k] = kChars[random() % (sizeof kChars - 1)];
    }
    char key(int i, int k) const { return m_area[i * kLength + k]; }
    // Password i as a text of the program's own, to be wiped after use.
    QString text(int i) const
    {
        QString t(kLength, Qt::Uninitialized);
        for (int k = 0; k < kLength; ++k)
            t[k] = QLatin1Char(key(i, k));
        return t;
    }

    // The copies of every password, in one pass over the memory.
    std::array<Copies, kPasswords> find()
    {
        std::array<Copies, kPasswords> found{};
        FILE* maps = std::fopen("/proc/self/maps", "r");
        const int mem = open("/proc/self/mem", O_RDONLY);
        if (!maps || mem < 0) {
            ADD_FAILURE() << "process memory cannot be read";
            if (maps)
                std::fclose(maps);
            if (mem >= 0)
                close(mem);
            return found;
        }
        const quintptr own = quintptr(m_area);
        char line[512];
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
                    scan(mem, from, own, found);
                if (own + kArea < to)
                    scan(mem, own + kArea, to, found);
                continue;
            }
            scan(mem, from, to, found);
        }
        std::fclose(maps);
        close(mem);
        return found;
    }

private:
    // The longest run of bytes a copy can cover.
    static constexpr size_t kSpan = size_t(kLength) * kMaxStride;

    void scan(int mem, unsigned long long from, unsigned long long to, std::array<Copies, kPasswords>& found)
    {
        char* buf = m_area + kPasswordBytes;
        for (unsigned long long at = from; at < to;) {
            const size_t want = size_t(std::min<unsigned long long>(kBuffer, to - at));
            const ssize_t got = pread(mem, buf, want, off_t(at));
            if (got <= 0)
                return;
            // A copy that begins in the last kSpan bytes is looked for in the
            // next read, which begins there.
            const bool last = size_t(got) < want || at + size_t(got) >= to;
            const size_t starts = last ? size_t(got) : size_t(got) - kSpan;
            for (int i = 0; i < kPasswords; ++i)
                count(buf, size_t(got), starts, i, found[size_t(i)]);
            if (last)
                return;
            at += starts;
        }
    }

    void count(const char* buf, size_t size, size_t starts, int i, Copies& c) const
    {
        const char* pw = m_area + i * kLength;
        for (const char* p = buf; (p = static_cast<const char*>(std::memchr(p, pw[0], starts - size_t(p - buf))));
             ++p) {
            const size_t room = size - size_t(p - buf);
            if (room >= size_t(kLength) && std::memcmp(p, pw, kLength) == 0)
                ++c.utf8;
            for (size_t stride = 2; stride <= kMaxStride && stride * (kLength - 1) + 2 <= room; stride += 2) {
                int k = 0;
                while (k < kLength && p[stride * k] == pw[k] && p[stride * k + 1] == 0)
                    ++k;
                if (k == kLength)
                    ++(stride == 2 ? c.utf16 : c.spread);
            }
            if (p + 1 >= buf + starts)
                break;
        }
    }

    static constexpr size_t kBuffer = 8 << 20, kPasswordBytes = 4096, kArea = kPasswordBytes + kBuffer;
    char* m_area = static_cast<char*>(MAP_FAILED);
};

void PrintTo(const MemorySearch::Copies& c, std::ostream* os)
{
    *os << c.utf8 << " in UTF-8, " << c.utf16 << " in UTF-16, " << c.spread << " spread";
}
bool operator==(const MemorySearch::Copies& a, const MemorySearch::Copies& b)
{
    return a.utf8 == b.utf8 && a.utf16 == b.utf16 && a.spread == b.spread;
}

// Password i typed key by key into the window as the keyboard does: the keys
// go to the window's focused widget through the application.
void typeKeys(QWidget* window, const MemorySearch& search, int i)
{
    for (int k = 0; k < MemorySearch::kLength; ++k)
        QTest::keyClick(window->windowHandle(), search.key(i, k));
}

} // namespace

TEST_F(SignIn, NoCopyOfTheTypedPasswordStaysInMemory)
{
    // Hashes of the least cost: quick, and the sign-in stores the password
    // again in the current form, one more use of the typed text.
    struct CheapHash {
        CheapHash() { shell::SetPasswordHashCost(1, 8192); }
        ~CheapHash() { shell::ResetPasswordHashCost(); }
    } cheap;
    MemorySearch search;
    ASSERT_TRUE(search.ready());
    enum { Wrong, Right, New };
    for (int i : {Wrong, Right, New})
        search.make(i);
    {
        QString right = search.text(Right);
        data.userList[0].password = *shell::HashPassword(right);
        shell::WipeText(right);
    }
    // Accessibility on, as with a screen reader: the field's changes are
    // announced too.
    struct Accessibility {
        Accessibility() { QAccessible::setActive(true); }
        ~Accessibility() { QAccessible::setActive(false); }
    } accessibility;
    bool result = false;
    ask().button(1);   // the wrong one is said
    ui::testing::runModal([&] { result = main->signIn()->Run(); }, [&](QWidget* w) {
        auto* s = qobject_cast<TIdentifikacijaF*>(w);
        ASSERT_NE(s, nullptr);
        s->selectUser(QStringLiteral("Ana"));
        QApplication::setActiveWindow(s);
        // Typed while the user list has the focus: the keys go on to the field.
        EXPECT_EQ(QApplication::focusWidget(), s->DBGrid1);
        typeKeys(s, search, Wrong);
        QTest::keyClick(s->windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(s->isVisible());
        ASSERT_EQ(s->failures(), 1);
        typeKeys(s, search, Right);
        // The search finds what the field holds: its text and its undo history.
        const auto typed = search.find()[Right];
        EXPECT_GE(typed.utf16, 1);
        EXPECT_GE(typed.spread, 1);
        // An input method asking for the text gets the echo.
        QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImTextBeforeCursor | Qt::ImCurrentSelection);
        QApplication::sendEvent(s->Edit1, &query);
        EXPECT_EQ(query.value(Qt::ImSurroundingText).toString(), QString(MemorySearch::kLength, QLatin1Char('?')));
        EXPECT_EQ(query.value(Qt::ImTextBeforeCursor).toString(), QString(MemorySearch::kLength, QLatin1Char('?')));
        QTest::keyClick(s->windowHandle(), Qt::Key_Return);
    });
    ui::testing::processEvents();
    ASSERT_TRUE(result);
    EXPECT_EQ(shell::CurrentUser().name, QStringLiteral("Ana"));
    const MemorySearch::Copies none;
    auto found = search.find();
    EXPECT_EQ(found[Wrong], none) << "the wrong password";
    EXPECT_EQ(found[Right], none) << "the right password";

    // The password change: typed and cancelled, then the current password and
    // the new one twice, from field to field with Tab.
    TPromSifreF dlg;
    bool changed = true;
    const auto change = [&](const std::function<void(TPromSifreF*)>& keys) {
        ui::testing::runModal([&] { changed = shell::ChangePassword(dlg, QStringLiteral("Ana"), data.userList[0].password,
                                                                    [&](const QString& s) { data.userList[0].password = s; }); },
                              [&](QWidget* w) {
                                  auto* d = qobject_cast<TPromSifreF*>(w);
                                  ASSERT_NE(d, nullptr);
                                  QApplication::setActiveWindow(d);
                                  keys(d);
                              });
        ui::testing::processEvents();
    };
    change([&](TPromSifreF* d) {
        typeKeys(d, search, Right);
        QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(search.find()[Right], none) << "the current password, cancelled";
    ask().button(1);
    change([&](TPromSifreF* d) {
        typeKeys(d, search, Right);
        QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
        typeKeys(d, search, New);
        QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
        typeKeys(d, search, New);
        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
    });
    EXPECT_TRUE(changed);
    found = search.find();
    EXPECT_EQ(found[Right], none) << "the current password";
    EXPECT_EQ(found[New], none) << "the new password";
    QString fresh = search.text(New);
    EXPECT_TRUE(shell::PasswordMatches(fresh, data.userList[0].password));
    shell::WipeText(fresh);
}
