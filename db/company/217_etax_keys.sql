-- One invoice per Barobill management key: a key written by an issue run is never written into a
-- second row ("수기작성" marks invoices written at Barobill itself and may repeat).
create unique index 세금계산서_바로빌코드 on 세금계산서 (바로빌코드)
    where 바로빌코드 is not null and 바로빌코드 <> '' and 바로빌코드 <> '수기작성';
