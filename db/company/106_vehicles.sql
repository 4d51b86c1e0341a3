-- Vehicles (owner-drivers) the company deals with.

-- One vehicle, keyed by its plate. 운송구분 0 직영, 1 위수탁; 차량구분 0 registered, 1 other vehicle;
-- 부가세사용 1 when VAT applies. Vehicles made on the fly by the dispatch save hold only a few columns.
create table 차량정보 (
    차량번호        text primary key,
    기사명          text,
    전화번호        text,
    톤수            text,
    차종            text,
    주민번호        text,
    사업자번호      text,
    사업자명        text,
    대표자명        text,
    업태            text,
    종목            text,
    차고지          text,
    운송구분        integer,
    차량구분        integer,
    사업장우편번호  text,
    주소번          text,
    이메일주소      text,
    은행명          text,
    예금주          text,
    예금주2         text,
    계좌번호        text,
    경리담당자      text,
    차량담당자      text,
    위수탁시작      text,
    위수탁종료      text,
    메모            text,
    부가세사용      integer,
    설치일자        text default to_char(current_date, 'yyyy-mm-dd'),
    주소1           text,
    주소2           text
);
create index 차량정보_구분 on 차량정보 (차량구분, 차량번호);
create index 차량정보_사업자명 on 차량정보 (사업자명);
