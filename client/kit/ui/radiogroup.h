// A titled group of radio buttons in one column: items with an attached number, one chosen at most,
// the chosen index clamped into the items as the desktop's radio groups do.
#pragma once

#include <QGroupBox>

#include <vector>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

namespace kit {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title, QWidget* parent = nullptr);

    void clear();
    void addItem(const QString& text, int number);
    int count() const { return int(buttons_.size()); }
    QString itemText(int i) const;
    int itemNumber(int i) const;
    // -1 when nothing is chosen.
    int itemIndex() const;
    // Chooses item i, clamped to the items (nothing for an empty group; -1 chooses nothing).
    void setItemIndex(int i);
    QRadioButton* button(int i) const { return buttons_.at(std::size_t(i)); }

signals:
    // The user chose an item (clicked), not when code sets the index.
    void clicked();

private:
    QButtonGroup* group_;
    QVBoxLayout* layout_;
    std::vector<QRadioButton*> buttons_;
    std::vector<int> numbers_;
};

} // namespace kit
