#pragma once
// "Ricerca Soci": finds members by card number or name and hands the chosen
// one to the caller (the transported persons and the templates windows),
// which copies what it needs into its own record.
#include "personnel/MemberFinder.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui { class FrmShowSocio; }

namespace quadrillo {

class Connection;

class FrmShowSocio : public QDialog {
    Q_OBJECT
public:
    FrmShowSocio(QWidget *owner, Connection &db, const QString &searchText);
    ~FrmShowSocio() override;

    // Shows the search modally over `owner`; the member chosen, or none when
    // the operator closed it with "Annulla".
    static std::optional<MemberPick> choose(QWidget *owner, Connection &db, const QString &searchText);

    MemberFinder &finder() { return *m_finder; }
    std::optional<MemberPick> chosen() const { return m_chosen; }
    // "Seleziona": the member of the current row, or the warning when none.
    void select();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void runSearch();

    std::unique_ptr<Ui::FrmShowSocio> m_ui;
    MemberFinder *m_finder;
    std::optional<MemberPick> m_chosen;
    bool m_shown = false;
};

} // namespace quadrillo
