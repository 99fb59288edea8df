// The page is laid out on a canvas of 760 x 1075 units (A4 proportions, about screen pixels),
// scaled to the printable area. Paint devices run at 96 dots per inch so that the fonts of
// the sheet and of the charts keep their screen proportions.
#include "export/SheetPrint.h"

#include "common/WindowFrame.h"
#include "data/Dataset.h"
#include "export/ChartPicture.h"
#include "export/FileChooser.h"
#include "export/SafeFile.h"
#include "sheet/ChartSet.h"
#include "sheet/CurveSampling.h"
#include "sheet/ServoSheet.h"

#include <QAction>
#include <QChartView>
#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace kestrova {
namespace {

constexpr double kCanvasWidth = 760;
constexpr double kCanvasHeight = 1075;
constexpr int kResolution = 96;
// Vertical positions in canvas units: the photo band ends at 44 + 190 = 234, ten units above the
// figures, which have 208 units before the charts start at 452.
constexpr double kPhotoTop = 44;
constexpr double kPhotoHeight = 190;
constexpr double kFiguresTop = 244;
constexpr double kChartsTop = 452;
constexpr double kChartScale = 0.85;

// A size in pixels, unlike one in points, does not depend on the device's resolution, so the text
// scales with the painter like the lines and pictures around it.
QFont pixelFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Shared by the PDF and the preview so that both get the same printable area: A4 less 12 mm on
// each side leaves 186 x 273 mm.
void setUpPage(QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

} // namespace

// Title, date, photo and charts are fixed here, but the sheet is kept by reference and read again
// at each paint. It must outlive this object and still show the same servo when the page is
// painted.
SheetPrint::SheetPrint(const Dataset& servos, const ServoSheet& sheet, const QPixmap& photo,
    std::optional<double> fixedTorque, bool powerView, QObject* parent)
    : QObject(parent), m_photo(photo), m_sheet(sheet), m_chartHost(std::make_unique<QWidget>())
{
    m_title
        = servos.text(QStringLiteral("Fabriquant")) + QStringLiteral("  -  ") + servos.text(QStringLiteral("Servo"));
    m_date = QStringLiteral("Fiche imprimée le %1").arg(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    // A chart set of its own, never on screen: the printed charts are the servo's close-up
    // with every measurement set, even while page 0 compares the basket.
    m_chartHost->setAttribute(Qt::WA_DontShowOnScreen);
    m_chartHost->resize(kDesignWindowSize.toSize());
    m_charts = new ChartSet(m_chartHost.get());
    // Showing the host makes Qt lay out its widgets although no window appears; paintCharts later
    // takes its proportions from the size of a chart view.
    m_chartHost->show();
    const ServoFigures servo = ServoFigures::read(servos);
    m_charts->drawCloseUp(closeUpDrawing(servo));
    m_charts->setPowerView(powerView);
    m_charts->applyPowerView(servo);
    // Tests for presence, not for a value other than zero: a torque of 0.0 would be applied too.
    if (fixedTorque)
        m_charts->applyFixedScale(*fixedTorque);
}

// Defined here, where QWidget is a complete type, because the header only declares it and the
// unique_ptr must be able to delete it.
SheetPrint::~SheetPrint() = default;

QString SheetPrint::suggestedPdfName() const
{
    return QStringLiteral("Fiche %1.pdf").arg(fileNameFrom(m_title));
}

void SheetPrint::paint(QPainter& painter, const QRectF& page)
{
    painter.save();
    // One factor for both axes keeps the proportions, and the smaller ratio makes the whole canvas
    // fit. At 96 dots per inch the printable area is about 703 x 1032 pixels, so the ratios are
    // 0.925 and 0.96; the width decides and some room stays free at the bottom.
    const double scale = std::min(page.width() / kCanvasWidth, page.height() / kCanvasHeight);
    // The translation must precede the scaling, otherwise the page's origin would be scaled as
    // well.
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    paintHeader(painter);
    if (!m_photo.isNull()) {
        // Only a photo taller than 190 units is reduced, with its proportions kept; a smaller one
        // is never enlarged.
        const QPixmap photo = m_photo.height() > kPhotoHeight
            ? m_photo.scaledToHeight(int(kPhotoHeight), Qt::SmoothTransformation)
            : m_photo;
        painter.drawPixmap(QPointF(0, kPhotoTop), photo);
    }
    paintDescription(painter, QRectF(262, kPhotoTop, kCanvasWidth - 262, kPhotoHeight));
    // Centres a block 594 units wide: (760 - 594) / 2 leaves 83 units on the left.
    paintFigures(painter, QPointF((kCanvasWidth - 594) / 2, kFiguresTop));
    paintCharts(painter, kChartsTop);
    painter.restore();
}

void SheetPrint::paintHeader(QPainter& painter)
{
    painter.setPen(Qt::black);
    painter.setFont(pixelFont(20, true));
    painter.drawText(QRectF(0, 0, kCanvasWidth, 28), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    painter.setFont(pixelFont(11));
    painter.drawText(QRectF(0, 0, kCanvasWidth, 28), Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, m_date);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawLine(QPointF(0, 34), QPointF(kCanvasWidth, 34));
}

// Stacks the sheet's texts downwards, with y as the top of the next paragraph. Each one is wrapped
// in the room left above the bottom of the area, and blank ones take no height.
void SheetPrint::paintDescription(QPainter& painter, const QRectF& area)
{
    auto text = [this](const char* name) { return m_sheet.label(QString::fromLatin1(name))->text(); };
    painter.save();
    // Cuts off a long description before it runs into the figures. The restore at the end lifts
    // the clip again, without which the figures and charts would be hidden.
    painter.setClipRect(area);
    painter.setPen(Qt::black);
    double y = area.top();
    auto paragraph = [&](const QString& content, const QFont& font) {
        if (content.trimmed().isEmpty())
            return;
        painter.setFont(font);
        const QRectF room(area.left(), y, area.width(), area.bottom() - y);
        QRectF used;
        // drawText reports in used the rectangle the wrapped text filled, so a paragraph 30 units
        // high moves y down by 34.
        painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, content, &used);
        y += used.height() + 4;
    };
    paragraph(text("Geometrie"), pixelFont(12));
    paragraph(text("Geometrie1"), pixelFont(12));
    paragraph(text("Prix"), pixelFont(12, true));
    const QString maker = m_sheet.DBMemo1->toPlainText();
    const QString comments = m_sheet.DBMemo2->toPlainText();
    // The heading depends on its text, so that an empty memo leaves no lone title.
    if (!maker.trimmed().isEmpty()) {
        paragraph(QStringLiteral("Données constructeur"), pixelFont(11, true));
        paragraph(maker, pixelFont(11));
    }
    if (!comments.trimmed().isEmpty()) {
        paragraph(QStringLiteral("Nos commentaires"), pixelFont(11, true));
        paragraph(comments, pixelFont(11));
    }
    painter.restore();
}

void SheetPrint::paintFigures(QPainter& painter, const QPointF& at)
{
    // The figures as the sheet's first tab shows them: captions, leaders, units and values in
    // their colours, drawn as text.
    QWidget* figures = m_sheet.PageControl1->widget(0);
    painter.save();
    painter.translate(at);
    // DrawChildren alone leaves out the tab page's own background, so the paper shows between the
    // labels. The empty region stands for the whole widget.
    figures->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

// Lays out two columns: two charts side by side, the third below the left one and the legend in
// the remaining quarter. With views of 400 x 300 and a top of 452, each chart takes 340 x 255, the
// gap is 80, the second starts at x 420 and the third at y 715.
void SheetPrint::paintCharts(QPainter& painter, double top)
{
    // The speed chart's view sets the size for all charts, so the layout relies on the views being
    // equally large.
    const QSize shown = m_charts->ChartVitesse->view()->size();
    const QSizeF size(shown.width() * kChartScale, shown.height() * kChartScale);
    const double gap = kCanvasWidth - 2 * size.width();
    const QPointF places[kChartCount] = {{0, top}, {size.width() + gap, top}, {0, top + size.height() + 8}};
    for (int k = 0; k < kChartCount; ++k) {
        QChartView* view = m_charts->chart(ChartKind(k)).view();
        view->render(&painter, QRectF(places[k], size), QRect(QPoint(0, 0), shown));
    }
    painter.setPen(Qt::black);
    painter.setFont(pixelFont(12, true));
    const QPointF legendAt(size.width() + gap + 8, top + size.height() + 24);
    painter.drawText(
        QRectF(legendAt, QSizeF(size.width(), 18)), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mesures"));
    // The legend ends at the right edge of the canvas and 4 units above the bottom of the third
    // chart.
    paintLegendEntries(painter, QRectF(legendAt + QPointF(0, 20), QSizeF(size.width() - 8, size.height() - 40)),
        *m_charts->ChartLegend);
}

void SheetPrint::writePdf(const QString& path)
{
    writeFileAtomically(path, [this](QIODevice& file) {
        QPdfWriter pdf(&file);
        pdf.setResolution(kResolution);
        pdf.setTitle(m_title);
        pdf.setCreator(QStringLiteral("kestrova"));
        // The page settings must be in place before the painter begins, since that starts the
        // first page.
        setUpPage(pdf);
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        paint(painter, QRectF(painter.viewport()));
        // Ending the painter completes the PDF, so it must happen while the file is still open and
        // before writeFileAtomically commits it.
        return painter.end();
    });
}

QPrintPreviewDialog* SheetPrint::openPreview(QWidget* parent)
{
    auto* printer = new QPrinter(QPrinter::ScreenResolution);
    printer->setResolution(kResolution);
    printer->setDocName(m_title);
    setUpPage(*printer);
    auto* dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setObjectName(QStringLiteral("ApercuFiche"));
    dialog->setWindowTitle(QStringLiteral("Aperçu avant impression - %1").arg(m_title));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog now owns this object and deletes itself on closing, so the object must come from
    // new, have no other owner and not be used after the preview closes.
    setParent(dialog);
    // The dialog does not own a printer passed to it. The destroyed signal comes after the
    // dialog's own destructor has run, so the printer outlives its last use there.
    connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    // The signal comes whenever the preview needs its pages, for instance after a change of page
    // setup, so paint must be repeatable. The local painter ends the page when it goes out of
    // scope.
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        QPainter painter(target);
        paint(painter, QRectF(painter.viewport()));
    });
    auto* savePdf = new QAction(QStringLiteral("Enregistrer en PDF"), dialog);
    savePdf->setObjectName(QStringLiteral("EnregistrerPDF"));
    savePdf->setToolTip(QStringLiteral("Enregistrer la fiche dans un fichier PDF"));
    connect(savePdf, &QAction::triggered, this, [this, dialog] {
        const QString path = chooseFileToWrite(dialog, QStringLiteral("fichePdf"),
            QStringLiteral("Enregistrer la fiche en PDF"), suggestedPdfName(), QStringLiteral("Document PDF (*.pdf)"));
        if (!path.isEmpty())
            writePdf(withSuffix(path, QStringLiteral(".pdf")));
    });
    // First in the tool bar, so that a narrow window never hides it behind the overflow arrow.
    if (auto* tools = dialog->findChild<QToolBar*>()) {
        // value(0) gives null for a tool bar without actions, and inserting before null appends.
        QAction* first = tools->actions().value(0);
        tools->insertAction(first, savePdf);
        tools->insertSeparator(first);
        if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(savePdf)))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    // The preview with its frame inside the screen's available area (a laptop's 768 pixels hold
    // less than the page's natural height), centred there.
    const QRect screen = parent && parent->screen() ? parent->screen()->availableGeometry()
                                                    : QRect(QPoint(0, 0), kDesignWindowSize.toSize());
    const QSize frame = kFrameAllowance.toSize();
    // Takes the smaller value in each direction: a screen area of 1366 x 768 with a frame of 16 x
    // 40, say, gives a dialog of 900 x 728.
    const QSize size = QSize(900, 1000).boundedTo(screen.size() - frame);
    dialog->resize(size);
    // move places the outer corner, so the frame counts in the centring: in that example the left
    // margin is (1366 - 900 - 16) / 2 = 225 and the top margin 0.
    dialog->move(screen.topLeft()
        + QPoint((screen.width() - size.width() - frame.width()) / 2,
            (screen.height() - size.height() - frame.height()) / 2));
    // open returns at once, so the caller gets a dialog that is still showing.
    dialog->open();
    return dialog;
}

} // namespace kestrova
