#pragma once
// Password change: the current password, the new one twice.
#include <functional>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPromSifreF : public QDialog {
    Q_OBJECT
public:
    explicit TPromSifreF(QWidget* parent = nullptr);
    void setUserName(const QString& name);
    QString currentPassword() const;
    QString newPassword() const;

    QLineEdit* Edit1;      // user name, read-only
    QLineEdit* Edit2;      // current password
    QLineEdit* Edit3;      // new password
    QLineEdit* Edit4;      // confirmation
    QPushButton* BitBtn1;  // "Prihvati"
    QPushButton* BitBtn2;  // "Odustani"

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;
};

namespace shell {

// The whole change for a caller: shows the dialog for userName; on OK checks the
// current password against the stored one (message 2009 when wrong), then
// stores the new one in hashed form through store() and confirms with message
// 1009. True when a new password was stored.
bool ChangePassword(TPromSifreF& dialog, const QString& userName, const QString& storedPassword,
                    const std::function<void(const QString& newStored)>& store);

} // namespace shell
