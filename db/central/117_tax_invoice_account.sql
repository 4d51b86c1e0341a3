-- The company's electronic tax-invoice account lives on its central row.
alter table 거래처 add column if not exists 연동개시일자 text;
alter table 거래처 add column if not exists Email text;
