#pragma once
// A row of option buttons of which at most one is on: the part the order windows' option groups
// share. A click, or a selection by code of an option that was not on, runs Click with its index.
#include "shell/Vb.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

template <typename Option>
struct OptionRow {
    QWidget* box = nullptr;
    std::vector<Option*> b;
    std::function<void(int index)> Click;

    int Selected() const
    {
        for (size_t i = 0; i < b.size(); ++i)
            if (b[i]->isChecked())
                return int(i);
        return -1;
    }
    void Select(int index)
    {
        if (index < 0 || index >= int(b.size()))
            return;
        const bool was = b[size_t(index)]->isChecked();
        for (size_t i = 0; i < b.size(); ++i)
            b[i]->setChecked(int(i) == index);
        if (!was && Click)
            Click(index);
    }
    void ClearAll()
    {
        for (Option* o : b)
            o->setChecked(false);
    }

protected:
    // The options in a row inside a new box of the parent (twips): each as wide as its caption
    // needs, the rest of the row shared out evenly.
    void BuildRow(QWidget* parent, const QStringList& captions, double left, double top, double width, double height)
    {
        using Vb::Px;
        box = new QWidget(parent);
        box->setGeometry(Px(left), Px(top), Px(width), Px(height));
        std::vector<int> need;
        int total = 0;
        for (const QString& t : captions) {
            Option probe(t, nullptr);
            need.push_back(probe.sizeHint().width() + 2);
            total += need.back();
        }
        const int spare = std::max(0, Px(width) - total) / int(captions.size());
        int x = 0;
        for (int i = 0; i < captions.size(); ++i) {
            auto* o = new Option(captions[i], box);
            const int w = need[size_t(i)] + spare;
            o->setGeometry(x, 0, w, Px(height));
            x += w;
            QObject::connect(o, &QAbstractButton::clicked, o, [this, i](bool checked) {
                // Clicking the option that is on keeps it on; any click leaves only it on.
                for (size_t j = 0; j < b.size(); ++j)
                    b[j]->setChecked(int(j) == i);
                if (checked && Click)
                    Click(i);
            });
            b.push_back(o);
        }
    }
};
