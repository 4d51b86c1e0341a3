-- KT caller-ID account of one machine (로그인아이디: the installation identifier with dashes) of
-- one company (과금아이디). 비밀번호 is stored protected by the program.
create table 올레CID정보 (
    과금아이디    citext not null,
    로그인아이디  text not null,
    아이디        text default '',
    비밀번호      text default '',
    전화번호      text default '',
    primary key (과금아이디, 로그인아이디)
);
