#pragma once
// One list of the wall board: a title, column headings and as many rows as
// fit, drawn in large type; a longer list is shown a page at a time (the
// board turns the pages), never scrolled. A cell may carry a picture beside
// its word; text too long for its column ends in "…". What the page shows is
// also the section's accessible description, for a screen reader.
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace quadrillo {

class BoardSection : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int stretch = 1;
    };
    struct Row {
        QStringList cells;
        QIcon icon;        // drawn before the text of the first column with `iconColumn`
        int iconColumn = -1;
    };

    explicit BoardSection(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setColumns(const QList<Column> &columns);
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    // The type's pixel size; rows and headings follow it.
    void setTextPixels(int pixels);
    int textPixels() const { return m_pixels; }
    // The last rows read are old (the database cannot be reached): drawn
    // dimmer, and the title says so.
    void setStale(bool stale);

    int rowHeight() const;
    int headerHeight() const;
    int rowsPerPage() const;
    int pageCount() const;
    int page() const { return m_page; }
    void setPage(int page);
    void nextPage();
    // The rows the current page shows (first, count).
    std::pair<int, int> shownRows() const;
    // Where a shown row is drawn (index among the shown rows).
    QRect rowRect(int shown) const;
    // The width each column gets.
    QList<int> columnWidths() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void describe();

    QString m_title;
    QList<Column> m_columns;
    QList<Row> m_rows;
    int m_pixels = 24;
    int m_page = 0;
    bool m_stale = false;
};

} // namespace quadrillo
