#include "shell/Program.h"

#include <algorithm>
#include <memory>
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
} // namespace

Program::Program() { live().push_back(this); }

Program::~Program()
{
    auto& l = live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (g_used == this)
        g_used = nullptr;
}

Program::Use::Use(Program& program) : m_previous(g_used) { g_used = &program; }

Program::Use::~Use() { g_used = m_previous; }

Program& CurrentProgram()
{
    if (g_used)
        return *g_used;
    if (!live().empty())
        return *live().back();
    // Tools and tests that make no program of their own share this one.
    static Program* fallback = new Program;   // made once, in the list from now on
    return *fallback;
}

} // namespace shell
