/*
 * Asks for a new business year in a modal dialog and hands back the year and suffix, or nothing
 * when the user gives up. AskNewYear fills in the firm's name and the proposed year and runs the
 * dialog. BitBtn1Click checks the entries and accepts only when they pass, so the values read
 * after exec are not checked again. The open AktGodina table serves to refuse a year that is
 * already there.
 */
#include "ledger/windows/OtvaranjeGodineF.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Widgets.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

TOtvaranjeGodineF::TOtvaranjeGodineF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OtvaranjeGodineF"));
    setWindowTitle(u("Velmora Rulendo 3 - Otvaranje godine"));
    auto* form = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    ui::setReadOnlyBackground(Edit1, true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setInputMask(QStringLiteral("9999"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(2);
    form->addRow(u("Firma:"), Edit1);
    form->addRow(u("Godina:"), Edit2);
    form->addRow(u("Sufiks:"), Edit3);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TOtvaranjeGodineF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TOtvaranjeGodineF::BitBtn1Click()
{
    bool number = false;
    const int year = Edit2->text().trimmed().toInt(&number);
    // A short entry can get past the input mask: 202 converts to a number but has three
    // characters, so the field is emptied and the dialog stays open.
    if (!number || Edit2->text().trimmed().size() != 4) {
        Edit2->clear();
        return;
    }
    // Only "NK" or nothing, compared case-sensitively: "nk" is refused, not turned into "NK".
    const QString suffix = Edit3->text().trimmed();
    if (!suffix.isEmpty() && suffix != QLatin1String("NK")) {
        ui::interaction().information(u("U polju broj [sufiks godine] mogu biti unete samo dve vrednosti [NK ili <prazno>]"));
        return;
    }
    if (TPodaciF* p = PodaciF(); p && p->AktGodina->active()) {
        db::Dataset& g = *p->AktGodina;
        for (int row = 0; row < g.recordCount(); ++row) {
            const int y = g.rowValue(row, g.fieldByName(QStringLiteral("Godina")).index()).toInt();
            const QString s = g.rowValue(row, g.fieldByName(QStringLiteral("strSufix")).index()).toString();
            // Year and suffix together identify a business year. With a row 2024 and no suffix,
            // 2024 is refused but 2024 with NK passes; a null suffix reads as empty text, and a
            // stored "nk" also blocks "NK".
            if (y == year && s.compare(suffix, Qt::CaseInsensitive) == 0) {
                ui::interaction().information(u("Poslovna godina, koju zelite da otvorite, vec postoji!"));
                return;
            }
        }
    }
    accept();
}

namespace ledger {

std::optional<shell::NewYear> AskNewYear(int proposed)
{
    TOtvaranjeGodineF dialog;
    if (TPodaciF* p = PodaciF(); p && p->AktFirma->active() && !p->AktFirma->isEmpty())
        dialog.Edit1->setText(p->AktFirma->fieldByName(QStringLiteral("Naziv firme")).asString());
    dialog.Edit2->setText(QString::number(proposed));
    dialog.Edit3->clear();
    // The dialog waits for input, so a busy cursor left on by the caller must not stay over it.
    ui::resetCursor();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return shell::NewYear{dialog.Edit2->text().toInt(), dialog.Edit3->text().trimmed()};
}

} // namespace ledger
