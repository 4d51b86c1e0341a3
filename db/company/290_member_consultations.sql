-- Dated notes of the talks with one driver member of the member-recruitment window. 일련번호 is the
-- member's phone number (the key of the central 차량관리), 순서 the running number within the member.
create table 화물정보_상담 (
    일련번호  text not null,
    순서      integer not null check (순서 between 1 and 32767),
    입력일자  date,
    입력자    text,
    상담내용  text,
    primary key (일련번호, 순서)
);
