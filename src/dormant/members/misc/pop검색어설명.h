#pragma once
// pop검색어설명 "검색어 설명": the postal-code search of pop주소찾기 (same search, same write-back codes)
// in its own caption and geometry, without the hint line under the list.
#include "masterdata/pop주소찾기.h"

class pop검색어설명 : public pop주소찾기 {
public:
    explicit pop검색어설명(QWidget* parent = nullptr);
};
