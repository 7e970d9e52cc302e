/*
 * Loads Qt's Italian texts and composes the titles that windows hand to the desktop. One event
 * filter on the application sees the show and caption events of its widgets and writes the
 * composed title to the native window. The widget's own caption is only read, so composing again
 * never adds the program's name twice.
 */
#include "shell/ui/DeskTexts.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

namespace quadrillo {

namespace {
const QString ProgramName = QStringLiteral("Quadrillo");
const QString Separator = QStringLiteral(" \u2014 ");

// Windows whose caption is only the program's name, by class.
QString windowName(const QWidget &window)
{
    QString className = QLatin1String(window.metaObject()->className());
    // Drops the namespace: "quadrillo::FrmFind" becomes "FrmFind". Without a colon lastIndexOf()
    // gives -1, and mid(0) keeps the whole name.
    className = className.mid(className.lastIndexOf(u':') + 1);
    static const QHash<QString, QString> names = {
        {QStringLiteral("FrmElServ"), QStringLiteral("Elenco Servizi")},
        {QStringLiteral("FrmFind"), QStringLiteral("Ricerche SQL")},
    };
    return names.value(className);
}

class TitleFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::WindowTitleChange || type == QEvent::ModifiedChange) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // Child widgets have no title on the desktop, and a window has no handle until its
            // native window is created; the Show event picks up a caption set before that.
            if (widget && widget->isWindow() && widget->windowHandle()) {
                const QString title = desktopWindowTitle(*widget);
                if (widget->windowHandle()->title() != title)
                    widget->windowHandle()->setTitle(title);
            }
        }
        // The event is only observed; returning true would keep it from the widget.
        return false;
    }
};
} // namespace

bool loadQtTranslations(QApplication &app)
{
    // installTranslator() does not take ownership, so the application is the parent and keeps the
    // translator alive as long as it is needed.
    auto *translator = new QTranslator(&app);
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    if (!translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

QString desktopWindowTitle(const QWidget &window)
{
    QString caption = window.windowTitle();
    // Qt's placeholder for the modified mark means nothing to the native window and would appear
    // literally.
    caption.remove(QStringLiteral("[*]"));
    caption = caption.trimmed();
    if (caption.isEmpty())
        return ProgramName;
    // Tested before contains(), which would also match the bare name and return it without the
    // window's own name.
    if (caption.compare(ProgramName, Qt::CaseInsensitive) == 0) {
        const QString name = windowName(window);
        return name.isEmpty() ? ProgramName : ProgramName + Separator + name;
    }
    if (caption.contains(ProgramName, Qt::CaseInsensitive))
        return caption;   // "Quadrillo - Croce Verde", "Manuale Quadrillo", "Quadrillo - Primo avvio"
    return ProgramName + Separator + caption;
}

void installDesktopWindowTitles(QApplication &app)
{
    app.installEventFilter(new TitleFilter(&app));
}

} // namespace quadrillo
