#include "shell/ui/FrmAuto.h"

#include "ui_FrmAuto.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "shell/ui/FrmIntro.h"

#include <QCloseEvent>

namespace quadrillo {

FrmAuto *FrmAuto::s_instance = nullptr;

FrmAuto::FrmAuto(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::FrmAuto>())
{
    s_instance = this;
    ui->setupUi(this);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setTextFormat(Qt::PlainText);
        ui->SB->addWidget(m_panels[i], i == 2 ? 0 : 1);
    }
    m_panels[0]->setAccessibleName(QStringLiteral("Associazione"));
    m_panels[1]->setAccessibleName(QStringLiteral("Stato segnalazioni"));
    m_panels[2]->setAccessibleName(QStringLiteral("Headline"));
    m_panels[2]->setText(QStringLiteral("Headline: Not update"));

    m_splash = new FrmIntro(this);
    m_splash->show();
    m_splash->SplashUpdate(5);
    m_splash->repaint();

    ModServ::instance().OpenDatasets(m_splash);
    applyAssociationName(ReadSetting(QStringLiteral("OPTIONS"), QStringLiteral("NOME ASSOCIAZIONE")));
}

FrmAuto::~FrmAuto()
{
    if (ModServ::exists())
        ModServ::instance().CloseDatasets();
    if (s_instance == this)
        s_instance = nullptr;
}

FrmAuto *FrmAuto::instance()
{
    return s_instance;
}

QTabWidget *FrmAuto::TabControl1() const
{
    return ui->TabControl1;
}

void FrmAuto::applyAssociationName(const QString &name)
{
    setWindowTitle(name.isEmpty() ? QStringLiteral("Quadrillo") : QStringLiteral("Quadrillo - ") + name);
    m_panels[0]->setText(name);
}

void FrmAuto::closeEvent(QCloseEvent *event)
{
    if (ui->TabControl1->count() > 1) {
        prompter().show({PromptKind::Error, {},
                         QStringLiteral("Impossibile chiudere il programma quando ci sono delle missioni attive"),
                         PromptButtons::Cancel});
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace quadrillo
