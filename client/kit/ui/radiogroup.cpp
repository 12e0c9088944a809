// The radio group.
#include "kit/ui/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kit {

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(8, 4, 8, 4);
    layout_->setSpacing(2);
    // The stretch stays last so the buttons sit at the top; addItem inserts each one before it.
    layout_->addStretch(1);
    group_->setExclusive(true);
    // Clicks by the user only; setChecked from code emits nothing.
    connect(group_, &QButtonGroup::buttonClicked, this, [this] { emit clicked(); });
}

void RadioGroup::clear()
{
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    numbers_.clear();
}

void RadioGroup::addItem(const QString& text, int number)
{
    auto* b = new QRadioButton(text, this);
    // The id is the button's index in buttons_, so checkedId gives itemIndex directly.
    group_->addButton(b, int(buttons_.size()));
    layout_->insertWidget(layout_->count() - 1, b); // above the closing stretch
    buttons_.push_back(b);
    numbers_.push_back(number);
}

QString RadioGroup::itemText(int i) const { return buttons_.at(std::size_t(i))->text(); }
int RadioGroup::itemNumber(int i) const { return numbers_.at(std::size_t(i)); }

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int i)
{
    if (buttons_.empty())
        return;
    if (i < 0) {
        // An exclusive group keeps its checked button from being unchecked, so exclusivity is
        // lifted while all are cleared.
        group_->setExclusive(false);
        for (QRadioButton* b : buttons_)
            b->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    // Indices past the end choose the last item: with three items, 7 chooses index 2.
    buttons_[std::size_t(std::min(i, count() - 1))]->setChecked(true);
}

} // namespace kit
