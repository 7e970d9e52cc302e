#pragma once
// The SQL search window: one read-only statement typed by staff who know the
// database, its rows in a grid and their count. The statement runs off the
// interface (the window answers while it runs) and "Interrompi" stops it on
// the server; at most the first SqlSearch::MaxRows rows are shown, and the
// window says when there were more.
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
    bool isSearching() const { return m_search.isRunning(); }

    // "&Ricerca", "Interrompi", "&Pulisci"; "&Chiudi" is "&Pulisci" and close.
    void search();
    void interrupt();
    void clear();

    static const QString RunningText;
    static const QString InterruptedText;
    // "%1": the number of rows shown.
    static const QString CappedText;

    // Closing (Escape too) stops a statement still running.
    void done(int result) override;

private:
    void showResult(const SearchResult &result);
    void setSearching(bool searching);

    std::unique_ptr<Ui::FrmFind> m_ui;
    SqlSearch m_search;
    QueryRows m_rows;
    static FrmFind *s_instance;
};

} // namespace quadrillo
