#pragma once
// The texts of Qt's own widgets and dialogs (standard buttons, the file and
// folder choosers, their grids, the edit menus) in Serbian. No Serbian
// translation of Qt ships with the system, so the texts are given here, in one
// place.
#include <QTranslator>

namespace ui {

class SerbianTexts : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the texts on the application once (later calls do nothing).
void installSerbianTexts();

} // namespace ui
