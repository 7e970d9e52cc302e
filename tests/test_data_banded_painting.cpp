// Group box frames painted in bands: the same pixels as the application's
// style, whole or in part, and none of their paints starts the raster
// engine's thread pool (which plain painting of the same boxes does).
#include "data/ui/BandedPainting.h"

#include <QDir>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace quadrillo;

namespace {
enum class Kind { Titled, Untitled, Checkable };

// A group box of the kind at the size, inside a panel of its own.
std::unique_ptr<QWidget> panelWith(Kind kind, const QSize &size)
{
    auto panel = std::make_unique<QWidget>();
    auto *box = new QGroupBox(kind == Kind::Untitled ? QString() : QStringLiteral("&Personale Presente"), panel.get());
    box->setCheckable(kind == Kind::Checkable);
    (new QVBoxLayout(box))->addStretch();
    box->setGeometry(QRect(QPoint(0, 0), size));
    panel->resize(size);
    return panel;
}

// The panel painted into an image larger than itself, at an offset, whole or
// only the region.
QImage painted(QWidget *panel, const QRegion &region = {})
{
    QImage image(panel->size() + QSize(20, 30), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    panel->render(&image, QPoint(7, 13), region, QWidget::DrawChildren);
    return image;
}

int threadsOfTheProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

const QList<std::pair<Kind, QSize>> LargeBoxes = {{Kind::Titled, {508, 279}}, {Kind::Untitled, {260, 494}}};
} // namespace

class BandedPaintingTest : public QObject {
    Q_OBJECT

private slots:
    // First, while the pool has no thread yet.
    void paintsWithoutTheThreadPool()
    {
        const int before = threadsOfTheProcess();
        for (const auto &[kind, size] : LargeBoxes) {
            auto panel = panelWith(kind, size);
            useBandedPainting(panel.get());
            painted(panel.get());
        }
        QCOMPARE(threadsOfTheProcess(), before);
        // The same boxes painted plainly hand their frames to the pool.
        for (const auto &[kind, size] : LargeBoxes)
            painted(panelWith(kind, size).get());
        QVERIFY(threadsOfTheProcess() > before);
    }

    void drawsWhatTheStyleDraws_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("part");   // repainted alone (empty: the whole control)
        QTest::newRow("with a title") << int(Kind::Titled) << QSize(508, 279) << QRect();
        QTest::newRow("without a title") << int(Kind::Untitled) << QSize(260, 494) << QRect();
        QTest::newRow("checkable") << int(Kind::Checkable) << QSize(300, 200) << QRect();
        QTest::newRow("lower than a band") << int(Kind::Titled) << QSize(120, 30) << QRect();
        QTest::newRow("a button's rows repainted") << int(Kind::Untitled) << QSize(260, 494) << QRect(6, 101, 248, 44);
        QTest::newRow("the last rows repainted") << int(Kind::Titled) << QSize(508, 279) << QRect(0, 270, 508, 9);
    }

    void drawsWhatTheStyleDraws()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QFETCH(QRect, part);
        auto plain = panelWith(Kind(kind), size);
        auto banded = panelWith(Kind(kind), size);
        useBandedPainting(banded.get());
        QVERIFY(banded->findChildren<QWidget *>().constFirst()->style() != plain->style());
        const QImage expected = painted(plain.get(), part);
        QCOMPARE(painted(banded.get(), part), expected);
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::transparent);
        QVERIFY(expected != blank);   // something was drawn
    }
};

QTEST_MAIN(BandedPaintingTest)
#include "test_data_banded_painting.moc"
