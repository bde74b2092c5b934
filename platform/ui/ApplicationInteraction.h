#pragma once
// The interaction service of the program: real Qt dialogs, parented to the
// active window. ui::Application installs it as the default service
// (installWidgetServices), together with the progress windows.
#include "platform/ui/core/Interaction.h"

namespace ui {

class ApplicationInteraction : public Interaction {
public:
    int messageBox(const QString& title, const QString& text, int kind) override;
    int message(MessageKind icon, const QString& title, const QString& text, Buttons buttons) override;
    QString inputBox(const QString& title, const QString& prompt, const QString& defaultText) override;
    std::optional<QString> password(const QString& title, const QString& prompt) override;
    QString openFile(const FileDialogRequest& r) override;
    QString saveFile(const FileDialogRequest& r) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    std::optional<int> choose(const ChoiceRequest& r) override;
    void preview(const PreviewRequest& r) override;
};

// Installs the widget implementations of the widget-free services: the real
// dialogs as the default interaction service and the progress windows of
// ui::Progress, and the search of the captions that messages name fields by
// (FieldCaptions.h). Once per process is enough; again does no harm.
void installWidgetServices();

} // namespace ui
