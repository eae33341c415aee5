#include "zqAccessibility.h"

#include "widgets/AccessibleControl.h"
#include "widgets/AccessibleLineEdit.h"
#include "widgets/ListBox.h"
#include "widgets/SpeedButton.h"
#include "zqGlyphory.h"

#include <QLabel>
#include <QLineEdit>

void DescribeWindow(TfrmGlyphory& form) {
    // Its name is its caption, version included.
    SetAccessibleRole(&form, QAccessible::Window);
}

void DescribeNumberBox(QWidget* box) {
    SetAccessibleRole(box, QAccessible::Client);
}

void DescribeEditBox(QLineEdit* box) {
    SetAccessibleLineEdit(box);
}

void DescribeControls(TfrmGlyphory& form) {
    form.btnDec->setAccessibleName(QStringLiteral("Shorter words"));
    form.btnInc->setAccessibleName(QStringLiteral("Longer words"));
    form.edAnagram->setAccessibleName(QStringLiteral("Rack or pattern"));
    form.edAnagram->setAccessibleDescription(
        QStringLiteral("Letters of the rack; a question mark or a blank for an unknown letter"));
    form.lbWordsFound->setAccessibleName(QStringLiteral("Words found"));
    // The label has no mnemonic, so a buddy only ties the two together for the reader.
    form.lbNoChars->setBuddy(form.pnNoChars);
    form.pnNoChars->setAccessibleDescription(
        QStringLiteral("The shortest length of the words listed"));
}

void DescribeWebLink(TfrmGlyphory& form) {
    SetAccessibleRole(form.lbWebLink, QAccessible::Link,
                      [&form] { form.WebLinkClick(form.lbWebLink); });
}
