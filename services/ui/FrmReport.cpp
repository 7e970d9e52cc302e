/*
 * Shows one stored service as a read-only sheet. showService() reads the sheet and opens the
 * window on a copy of it; the constructor creates one label for each described line, kept by field
 * name, and fill() writes the values into them. Paging through the transported persons, printing
 * and saving as PDF all work from that same m_sheet.
 */
#include "services/ui/FrmReport.h"

#include "data/Errors.h"
#include "data/Prompt.h"
#include "services/ServiceListReport.h"
#include "services/ui/SavePath.h"
#include "shell/ui/Printing.h"
#include "ui_FrmReport.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QShortcut>

namespace quadrillo {

namespace {
// The summary shown last: what the summary falls back on when a service
// cannot be read.
ServiceSheet &lastSheet()
{
    // Lives as long as the process and starts empty, so a failure before the first successful read
    // opens a window without values.
    static ServiceSheet sheet;
    return sheet;
}

QLabel *addLine(QFormLayout *form, const QString &caption)
{
    auto *value = new QLabel(form->parentWidget());
    value->setTextFormat(Qt::PlainText);   // a database text is never markup
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Set after the interaction flags, because those change the focus policy themselves to click
    // only; with StrongFocus the Tab key reaches the value too.
    value->setFocusPolicy(Qt::StrongFocus);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    auto *label = new QLabel(caption, form->parentWidget());
    // Ties the caption to its value, so an & shortcut in the caption moves the focus there.
    label->setBuddy(value);
    form->addRow(label, value);
    return value;
}

} // namespace

void FrmReport::showService(QWidget *owner, Connection &connection, qint64 idServizio)
{
    try {
        ServiceSheet sheet = ServiceList(connection).sheet(idServizio);
        // A missing service is turned into a DbError so that it takes the same path as a failed
        // read.
        if (sheet.isEmpty())
            throw DbError(QStringLiteral("Servizio %1 non trovato.").arg(idServizio));
        // Replaced only after a complete read; on an error the previous sheet is still here for
        // the window below.
        lastSheet() = std::move(sheet);
    } catch (const DbError &e) {
        showError(QStringLiteral("Impossibile visualizzare questa scheda a causa di un errore sconosciuto.\n\n"
                                 "Sarà visualizzata la scheda precedente a quella selezionata\n") +
                  e.message());
    }
    FrmReport window(owner, lastSheet());
    window.exec();
}

FrmReport::FrmReport(QWidget *parent, ServiceSheet sheet)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmReport>()), m_sheet(std::move(sheet))
{
    m_ui->setupUi(this);
    // Paired by position with serviceSheetGroups(): the first group goes into layTesta, the second
    // into layLuogo and so on. A new group needs a form added here, as groups beyond the fifth get
    // no labels.
    const QList<QFormLayout *> forms = {m_ui->layTesta, m_ui->layLuogo, m_ui->layEquipaggio, m_ui->layOrari,
                                        m_ui->layDestinazione};
    const QList<SheetGroup> &groups = serviceSheetGroups();
    for (int g = 0; g < groups.size() && g < forms.size(); ++g)
        for (const SheetLine &line : groups.at(g).lines)
            m_values.insert(line.field, addLine(forms.at(g), line.caption));
    for (const SheetLine &line : transportedSheetLines())
        m_personValues.insert(line.field, addLine(m_ui->layPersona, line.caption));

    // Read only: the check boxes show, they do not change.
    for (QCheckBox *box : {m_ui->chkMSAonB, m_ui->chkMSA, m_ui->chkMSB, m_ui->chkELI, m_ui->chkVVF, m_ui->chkPOLIZ,
                           m_ui->chkVNOTE})
        box->setEnabled(false);

    connect(m_ui->btnPrecedente, &QPushButton::clicked, this, [this] { showPerson(m_person - 1); });
    connect(m_ui->btnSuccessivo, &QPushButton::clicked, this, [this] { showPerson(m_person + 1); });
    connect(m_ui->btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnStampa, &QPushButton::clicked, this, &FrmReport::printSheet);
    connect(m_ui->btnPdf, &QPushButton::clicked, this, &FrmReport::saveAsPdf);
    fill();
}

FrmReport::~FrmReport() = default;

QLabel *FrmReport::valueLabel(const QString &field) const
{
    // A field name present in both tables gives the service's label; an unknown one gives nullptr.
    return m_values.value(field, m_personValues.value(field));
}

void FrmReport::fill()
{
    const QVariantMap &s = m_sheet.service;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        it.value()->setText(reportCellText(it.key(), s.value(it.key())));
    m_ui->chkMSAonB->setChecked(flagSet(s.value(MedicalTeamFlag.field)));
    // Paired by position with otherVehicleFlags(), so the order here must change together with
    // that list.
    const QList<QCheckBox *> boxes = {m_ui->chkMSA, m_ui->chkMSB, m_ui->chkELI, m_ui->chkVVF, m_ui->chkPOLIZ,
                                      m_ui->chkVNOTE};
    const QList<SheetLine> &flags = otherVehicleFlags();
    for (int i = 0; i < boxes.size() && i < flags.size(); ++i)
        boxes.at(i)->setChecked(flagSet(s.value(flags.at(i).field)));
    m_ui->NOTE->setPlainText(s.value(QStringLiteral("note")).toString());
    m_ui->lblAnnullato->setVisible(s.value(QStringLiteral("deleted")).toInt() == 1);
    showPerson(m_sheet.transported.isEmpty() ? -1 : 0);
}

// Accepts any index and brings it into range. With 3 persons, 5 becomes 2: the label reads "3 di
// 3" and only "previous" stays enabled. With none the index is -1, the empty map blanks the
// person's labels and both buttons are off.
void FrmReport::showPerson(int index)
{
    const int count = int(m_sheet.transported.size());
    // Handled apart because qBound() would get an upper limit of -1, below its lower limit of 0.
    if (count == 0)
        index = -1;
    else
        index = qBound(0, index, count - 1);
    m_person = index;
    const QVariantMap person = index >= 0 ? m_sheet.transported.at(index) : QVariantMap();
    for (auto it = m_personValues.cbegin(); it != m_personValues.cend(); ++it)
        it.value()->setText(person.value(it.key()).toString());
    m_ui->lblPersona->setText(count == 0 ? QStringLiteral("Nessun trasportato")
                                         : QStringLiteral("%1 di %2").arg(index + 1).arg(count));
    m_ui->btnPrecedente->setEnabled(index > 0);
    m_ui->btnSuccessivo->setEnabled(index >= 0 && index < count - 1);
}

void FrmReport::printSheet()
{
    previewHtml(this, windowTitle(), serviceSheetHtml(m_sheet));
}

void FrmReport::saveAsPdf()
{
    // Spaces in the sheet number become underscores in the proposed name: "12 A" gives
    // servizio_12_A.pdf.
    const QString path = chooseSavePath(
        QStringLiteral("Salva come PDF"),
        QStringLiteral("servizio_%1.pdf").arg(m_sheet.service.value(QStringLiteral("num")).toString().replace(u' ', u'_')),
        QStringLiteral("Documenti PDF (*.pdf)"), QStringLiteral(".pdf"));
    // Without a path nothing is written and no message appears.
    if (path.isEmpty())
        return;
    if (!saveHtmlAsPdf(serviceSheetHtml(m_sheet), path, windowTitle()))
        showError(QStringLiteral("Impossibile salvare il file.\n") + path);
}

} // namespace quadrillo
