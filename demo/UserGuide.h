// The French user guide, kept as light Markdown in docs/guide.md and shipped as an RTF document
// ("kestrova.doc") that word processors open.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova {

// The guide's Markdown source, embedded in the program.
QString userGuideSource();

// Turns the Markdown subset of the guide ("#" to "###" headings, paragraphs, "- " and "1. "
// lists) into an RTF document; every character outside ASCII is escaped.
QByteArray markdownToRtf(const QString& markdown);

// Writes the guide as RTF to the path; throws FileError when the file cannot be written.
void writeUserGuide(const QString& path);

} // namespace kestrova
