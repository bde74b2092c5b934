#pragma once
// A data source connects widgets (and detail datasets) to a dataset. It forwards
// the dataset's notifications while enabled and runs its own handlers, which can
// be replaced at run time like dataset events.
#include <functional>
#include <QObject>
#include <QPointer>
#include "platform/db/Dataset.h"

namespace db {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset* ds = nullptr, QObject* parent = nullptr);
    Dataset* dataset() const { return m_ds; }
    void setDataset(Dataset* ds);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool e);
    // Convenience for widgets: the dataset is editable and active.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool a) { m_autoEdit = a; }

    std::function<void(DataSource&)> onStateChange;
    std::function<void(DataSource&, Field*)> onDataChange;   // field nullptr: whole record
    std::function<void(DataSource&, Field*)> onUpdateData;

signals:
    void datasetChanged(db::Dataset* ds);   // another dataset was bound
    void stateChanged(db::DataSetState state);
    void dataChanged(db::Field* field);
    void scrolled(int row);
    void rowsReset();
    void rowInserted(int row);
    void rowRemoved(int row);

private:
    QPointer<Dataset> m_ds;
    bool m_enabled = true;
    bool m_autoEdit = true;
    QList<QMetaObject::Connection> m_conns;
};

} // namespace db
