-- Company profiles, users and rights: the base schema already holds every column the windows use;
-- the statements below only make sure of it on a database created from an older base.
set local client_min_messages = warning;

alter table 주선사정보
    add column if not exists 사용자상호 text default '',
    add column if not exists 전화번호 text default '',
    add column if not exists 팩스번호 text default '',
    add column if not exists 휴대폰번호 text default '',
    add column if not exists 법인번호 text default '',
    add column if not exists 사업자번호 text default '',
    add column if not exists 사업자명 text default '',
    add column if not exists 대표자명 text default '',
    add column if not exists 업태 text default '',
    add column if not exists 종목 text default '',
    add column if not exists 사업장우편번호 text default '',
    add column if not exists 주소1 text default '',
    add column if not exists 이메일주소 text default '',
    add column if not exists 우편물우편번호 text default '',
    add column if not exists 주소동 text default '',
    add column if not exists 기본사용자 integer not null default 0,
    add column if not exists 우편번호 text default '',
    add column if not exists 주소2 text default '',
    add column if not exists 주소번 text default '',
    add column if not exists 담당자 text default '',
    add column if not exists 은행 text default '',
    add column if not exists 계좌번호 text default '',
    add column if not exists 예금주 text default '',
    add column if not exists 가상계좌은행 text default '',
    add column if not exists 가상계좌 text default '',
    add column if not exists 설치일자 text default '';

alter table 로그인
    add column if not exists 비밀번호 text not null default '',
    add column if not exists 사용자명 text not null default '',
    add column if not exists 연락처 text default '',
    add column if not exists 비고 text default '';

alter table 환경설정
    add column if not exists 표높이 integer not null default 18;

alter table 메뉴권한설정
    add column if not exists 조회 integer not null default 0,
    add column if not exists 저장 integer not null default 0,
    add column if not exists 삭제 integer not null default 0,
    add column if not exists 출력 integer not null default 0;
