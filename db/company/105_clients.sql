-- Clients (shippers and other forwarders) and their monthly amounts.

-- One client, keyed by its name. 거래처구분 0 shipper, 1 forwarder; 운송구분 0 운수, 1 1대사업;
-- 부가세사용 and 화주사용여부 1 yes, 0 no. Rows made on the fly by other windows hold the name,
-- 거래처구분 and 부가세사용 only.
create table 거래처정보 (
    거래처명        text primary key,
    전화번호        text,
    팩스번호        text,
    휴대폰번호      text,
    상차지          text,
    품목            text,
    사업자번호      text,
    사업자명        text,
    대표자명        text,
    업태            text,
    종목            text,
    법인번호        text,
    운송구분        integer,
    거래처구분      integer default 0,
    사업장우편번호  text,
    사업장주소1     text,
    사업장주소2     text,
    이메일주소      text,
    담당자명        text,
    배차담당자      text,
    부가세사용      integer,
    은행명          text,
    예금주          text,
    계좌번호        text,
    계약시작        text,
    계약종료        text,
    메모            text,
    화주사용여부    integer,
    설치일자        text default to_char(current_date, 'yyyy-mm-dd'),
    화주아이디      text,
    화주비밀번호    text
);
create index 거래처정보_구분 on 거래처정보 (거래처구분, 거래처명);
create index 거래처정보_사업자명 on 거래처정보 (사업자명);
create index 거래처정보_화주아이디 on 거래처정보 (화주아이디) where 화주아이디 is not null;

-- Monthly amounts of a client or vehicle; renames of clients and plates carry 거래처명 here.
create table 월별금액 (
    거래처명  text not null
);
create index 월별금액_거래처명 on 월별금액 (거래처명);
