#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "platform/models.h"
#include "platform/window_design.h"

namespace platform::qt {

// Shows a TableSource in a view. Appended rows are announced together once control is
// back in the event loop, so that filling 100,000 rows costs one insertion, not 100,000.
class TableModel final : public QAbstractTableModel, private TableObserver {
public:
    TableModel(TableSource& source, std::vector<ColumnDesign> columns, QObject* parent);
    ~TableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Announces rows appended since the last announcement.
    void showAppendedRows();

private:
    void rowsDeleted() override;
    void rowAppended(std::size_t row) override;
    void cellChanged(std::size_t row, std::size_t column) override;

    TableSource& source_;
    std::vector<ColumnDesign> columns_;
    int shownRows_ = 0;
    bool announcementPending_ = false;
};

}  // namespace platform::qt
