#pragma once

#include <QListView>

// A list view of painted rows over the screen's background (no frame, no fill, pixel
// scrolling, hover tracked) whose content can scroll `bottomPadding` past its last row, so a
// bar floating over the lower edge never hides it. A list at its end stays at its end when the
// padding changes, and an edited row that keeps its height is only painted again, so an edit
// never moves the list.
class PaddedListView : public QListView {
    Q_OBJECT
public:
    explicit PaddedListView(QWidget *parent = nullptr);

    int bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(int padding);
    // A strip above and below the rows that the rows never enter.
    void setEdgeMargins(int top, int bottom) { setViewportMargins(0, top, 0, bottom); }

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void updateGeometries() override;

private:
    // Whether rows `first` … `last` are laid out at the heights they ask for now.
    bool keepsHeights(int first, int last) const;

    int m_bottomPadding = 0;
};
