#include "shell/Program.h"
#include "platform/db/Schema.h"
#include <QObject>

#include <algorithm>
#include <vector>

namespace shell {

namespace {
// The programs alive, oldest first; the one a Use names.
std::vector<Program*>& live()
{
    static std::vector<Program*> programs;
    return programs;
}
Program* g_used = nullptr;

Program* current()
{
    if (g_used)
        return g_used;
    return live().empty() ? nullptr : live().back();
}

// The data layer declares into and connects with the current program's schema.
void followCurrent()
{
    Program* p = current();
    db::Schema::setCurrent(p ? &p->schema() : nullptr);
}
} // namespace

Program::Program() : m_ownSchema(std::make_unique<db::Schema>()), m_schema(m_ownSchema.get())
{
    live().push_back(this);
    followCurrent();
}

Program::Program(Fallback) : m_schema(&db::Schema::processDefault())
{
    live().insert(live().begin(), this);   // below every program made so far
    followCurrent();
}

Program::~Program()
{
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (g_used == this)
        g_used = nullptr;
    followCurrent();
}

void Program::SetModule(const QString& name, QObject* module)
{
    if (!m_modules.value(name))
        m_modules.insert(name, module);
}

void Program::Forget(const QObject* module)
{
    for (Program* p : live())
        for (auto it = p->m_modules.begin(); it != p->m_modules.end();)
            it = it.value() == module ? p->m_modules.erase(it) : std::next(it);
}

QObject* Program::Kept(const QString& name) const
{
    const auto it = m_kept.find(name);
    return it == m_kept.end() ? nullptr : it->second.get();
}

QObject& Program::Keep(const QString& name, std::unique_ptr<QObject> object)
{
    auto& kept = m_kept[name];
    if (!kept)
        kept = std::move(object);
    return *kept;
}

Program::Use::Use(Program& program) : m_previous(g_used)
{
    g_used = &program;
    followCurrent();
}

Program::Use::~Use()
{
    g_used = m_previous;
    followCurrent();
}

Program& CurrentProgram()
{
    if (Program* p = current())
        return *p;
    // Tools and tests that make no program of their own share this one.
    static Program* fallback = new Program(Program::Fallback{});   // made once, never destroyed
    return *fallback;
}

} // namespace shell
