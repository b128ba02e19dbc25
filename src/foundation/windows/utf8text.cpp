/*
 * Escapes tooltip text only where Qt would detect markup.
 */
#include "foundation/windows/utf8text.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text)
{
    // WhiteSpaceNormal lets long lines wrap.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
