// The printed servo sheet: one A4 page with the servo's name, its photo, the description and
// every figure of the sheet, its three charts with their legend and the date of printing; shown
// in the print preview (with "Enregistrer en PDF") or written straight to a PDF file.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QRectF>

#include <memory>
#include <optional>

class QPainter;
class QPrintPreviewDialog;
class QWidget;

namespace kestrova {

class ChartSet;
class Dataset;
class ServoSheet;

class SheetPrint : public QObject {
    Q_OBJECT
public:
    // servos: the list, on the servo to print; sheet: the sheet already filled for it; photo:
    // the picture shown (null for none); fixedTorque: the end of the torque axes when "Ech.
    // fixes" is ticked; powerView: "Puissance et rendement" is ticked. The charts are the servo's
    // own (close-up), whatever page 0 shows.
    SheetPrint(const Dataset& servos, const ServoSheet& sheet, const QPixmap& photo, std::optional<double> fixedTorque,
        bool powerView = false, QObject* parent = nullptr);
    ~SheetPrint() override;

    // Draws the page on a paint device already begun by painter; the page is scaled to fit.
    void paint(QPainter& painter, const QRectF& page);
    // Writes the page as a one-page A4 PDF file; throws FileError.
    void writePdf(const QString& path);
    // The print preview of the page, opened window-modal and deleted when closed; its tool bar
    // carries "Enregistrer en PDF" (objectName EnregistrerPDF).
    QPrintPreviewDialog* openPreview(QWidget* parent);

    // The file name offered for the PDF.
    QString suggestedPdfName() const;

private:
    void paintHeader(QPainter& painter);
    void paintDescription(QPainter& painter, const QRectF& area);
    void paintFigures(QPainter& painter, const QPointF& at);
    void paintCharts(QPainter& painter, double top);

    QString m_title;
    QString m_date;
    QPixmap m_photo;
    const ServoSheet& m_sheet;
    std::unique_ptr<QWidget> m_chartHost;
    ChartSet* m_charts;
};

} // namespace kestrova
