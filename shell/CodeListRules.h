#pragma once
// Shared rules of the code lists kept in the code-list table Sifrarnici: a list
// is a dataset restricted to one value of Sifrarnik; a new row gets the list's
// value and the next main number of that list; the code Sifra is the main number
// written with leading zeros to the list's width, followed by the suffix.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include "platform/db/Dataset.h"
#include "shell/Declarations.h"

namespace shell {

// "Sifra Gla" as text, "0" put in front while it is shorter than width, then the
// suffix: (7, "A", 3) -> "007A", (1234, "", 3) -> "1234", (null, "", 3) -> "000".
QString ComposeCode(const QVariant& mainPart, const QString& suffix, int width = 3);

// A number as the program shows it in composed names: no trailing zeros, the
// locale's decimal separator (20 -> "20", 20.5 -> "20,5").
QString NumberText(double value);

// A table dataset that shows only the rows of one list. The restriction is kept
// apart from the dataset's filter, so searches that set the filter still show
// only the list's rows.
class CodeListTable : public db::Table {
    Q_OBJECT
public:
    // list: the Sifrarnik value; konstante: the Konstante value of the constant
    // lists that have one (empty otherwise).
    CodeListTable(db::Database* db, const QString& objectName, const QString& list,
                  QObject* parent = nullptr, const QString& konstante = {});

    QString list() const { return m_list; }
    QString konstante() const { return m_konstante; }
    int codeWidth() const { return m_width; }
    void setCodeWidth(int w) { m_width = w; }
    CodeNumbering numbering() const { return m_numbering; }
    void setNumbering(CodeNumbering n) { m_numbering = n; }

    // Rows restricted by a column equal to a value instead of by the list (the
    // payment-reference row: Sifra = "-2").
    void restrictTo(const QList<QPair<QString, QString>>& columnValues);

    // The number a new row of this list gets now.
    qint64 nextNumber() const;
    // Writes the list values and the next number into the record being inserted;
    // the number is taken again inside the write transaction of the insert.
    void assignNewRowValues();
    // Composes Sifra of the current record with the list's width.
    void composeCode();

protected:
    QString extraCondition(QVariantList& values) const override;

private:
    QString numberCondition(db::Params& params) const;
    QString numberField() const;

    QString m_list;
    QString m_konstante;
    int m_width = 3;
    CodeNumbering m_numbering = CodeNumbering::PerList;
    QList<QPair<QString, QString>> m_restriction;
};

// The usual rules of a list: after insert the list values and the next number;
// a change of "Sifra Gla" or "Sifra Suf" composes Sifra; and, when komNazSize is
// not 0, the calculated KomNaz = Sifra + " " + Naziv. Also registers the
// numbering for safe posting.
void InstallCodeListRules(CodeListTable& list, int komNazSize = 200);

} // namespace shell

namespace shell {

// The code parts of a table of its own (people, articles, work units, other
// analytics): a change of "Sifra Gla" or "Sifra Suf" composes Sifra with the
// width. Declares the two fields.
void InstallCodeParts(db::Table& table, int width = 3);
// Gives the record being inserted the next "Sifra Gla" over the rows that
// extraWhere selects (the whole table when empty), now and again when it is
// stored; registers the same numbering for safe posting.
void AssignNextCode(db::Table& table, const QString& extraWhere = {}, const db::Params& params = {});
void InstallNextCode(db::Table& table, const QString& extraWhere = {}, const db::Params& params = {});

} // namespace shell
