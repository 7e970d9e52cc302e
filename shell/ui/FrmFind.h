#pragma once
// The SQL search window: one read-only statement typed by staff who know the
// database, its rows in a grid and their count.
#include "shell/SqlSearch.h"

#include <QDialog>
#include <memory>

namespace Ui { class FrmFind; }

namespace quadrillo {

class FrmFind : public QDialog {
    Q_OBJECT
public:
    explicit FrmFind(const ConnectionSettings &settings, QWidget *parent = nullptr);
    ~FrmFind() override;

    static FrmFind *instance();
    static FrmFind &ensureInstance(const ConnectionSettings &settings, QWidget *parent);

    Ui::FrmFind &ui() const { return *m_ui; }
    QueryRows &rows() { return m_rows; }

    // "&Ricerca", "&Pulisci", "&Chiudi".
    void search();
    void clear();

private:
    std::unique_ptr<Ui::FrmFind> m_ui;
    SqlSearch m_search;
    QueryRows m_rows;
    static FrmFind *s_instance;
};

} // namespace quadrillo
