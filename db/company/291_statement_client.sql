-- The statement selects a client's dispatches the way names compare at the counter: trailing blanks
-- of the stored 매출처 do not count.
create index 배차일보_매출처_끝공백제외 on 배차일보 (rtrim(매출처), 날짜);
