#pragma once
// The commercial reports as a subsystem of the shell: the VAT books and their
// workbooks, the stock, goods and sales reports, the invoice prints, customer
// overviews, open items and partner cards, opened from the goods and invoicing
// menus and the pages of the report window.
#include "shell/Subsystem.h"

namespace commerce_reports {

class CommerceReportsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("KomercijalniIzvestaji"); }
    QString helpFolder() const override { return QStringLiteral("commerce_reports"); }
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::MainMenu> mainMenus() const override;
};

} // namespace commerce_reports
