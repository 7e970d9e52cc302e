#pragma once
// The operator's manual: the guide shipped with the program, shown with
// back, forward, reload, index and a find in the page.
#include <QMainWindow>
#include <QUrl>
#include <memory>

namespace Ui { class FrmManuale; }

namespace quadrillo {

class FrmManuale : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmManuale(QWidget *parent = nullptr);
    ~FrmManuale() override;

    static FrmManuale *instance();
    static FrmManuale &ensureInstance(QWidget *parent);

    Ui::FrmManuale &ui() const { return *m_ui; }
    // The address of the manual's first page.
    static QUrl manualUrl();

    // "Indice": the manual's first page.
    void showIndex();
    // Finds the next (or previous) occurrence of the text in the shown
    // page, from the cursor, wrapping at the end; false when it is absent.
    bool findInPage(const QString &text, bool backward = false);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loading();

    std::unique_ptr<Ui::FrmManuale> m_ui;
    static FrmManuale *s_instance;
};

} // namespace quadrillo
