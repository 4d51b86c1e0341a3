-- The central order board shared by all companies, and the region list of its places.

-- One freight order on the board. 일련번호 is the staging key of the posting machine until the
-- numbering gives the order its number (yyyymmdd and a sequence); 기록시간 is the server's clock.
create table 화물오더 (
    일련번호            text primary key,
    작성회사아이디      citext,
    작성회사명          text,
    작성아이디          citext,
    작성회사연락처      text,
    주선사아이디        citext,
    주선사명            text,
    상차권역            text,
    상차지              text,
    하차권역            text,
    하차지              text,
    상차요청일시        text,
    하차요청일시        text,
    차량톤수            text,
    차종                text,
    중량                text,
    적재구분            integer,
    상하차방법          text,
    화물정보1           text,
    화물정보2           text,
    운임구분            integer,
    후불                numeric(18,2),
    수수료              numeric(18,2),
    메모                text,
    인수                integer,
    선착                integer,
    거래처명            text,
    입력자명            text,
    연락처              text,
    기록시간            timestamp not null default localtimestamp,
    수정자명            text,
    수정일시            timestamp,
    화물취소            integer not null default 0,
    배차차량번호        text,
    배차차주명          text,
    배차차주연락번호    text,
    배차차종            text,
    배차차량톤수        text,
    배차시간            timestamp,
    배차번호            text,
    주선사확인          integer not null default 0,
    확인일자            text
);
-- The board lists a company's own and its shippers' orders by record time or loading day.
create index 화물오더_작성회사_기록 on 화물오더 (작성회사아이디, 기록시간);
create index 화물오더_작성회사_상차 on 화물오더 (작성회사아이디, 상차요청일시);
create index 화물오더_작성아이디_기록 on 화물오더 (작성아이디, 기록시간);
create index 화물오더_작성아이디_상차 on 화물오더 (작성아이디, 상차요청일시);

-- The board as the order windows read it.
create view vw_화물오더 as
    select 일련번호, 작성회사아이디, 작성회사명, 작성아이디, 작성회사연락처, 주선사아이디, 주선사명,
           상차권역, 상차지, 하차권역, 하차지, 상차요청일시, 하차요청일시, 차량톤수, 차종, 중량,
           적재구분, 상하차방법, 화물정보1, 화물정보2, 운임구분, 후불, 수수료, 메모, 인수, 선착,
           거래처명, 입력자명, 연락처, 기록시간, 수정자명, 수정일시, 화물취소,
           배차차량번호, 배차차주명, 배차차주연락번호, 배차차종, 배차차량톤수, 배차시간, 배차번호,
           주선사확인, 확인일자
      from 화물오더;

-- One region of the place lists: province (short form), city or district, and an optional town.
-- Built-in rows have 삭제가능 = 0; rows that users add are 1 and may be deleted again.
-- The same three names may be stored twice (registration does not check).
create table 우편주소 (
    일련번호  bigint generated always as identity primary key,
    SIDO      text not null,
    GUGUN     text not null default '',
    DONG      text not null default '',
    삭제가능  integer not null default 1
);
create index 우편주소_이름 on 우편주소 (SIDO, GUGUN, DONG);
create index 우편주소_gugun on 우편주소 (GUGUN);

-- The region search: 간략검색어 holds the names with blanks and, after "|", without blanks
-- (searched anywhere), 검색어 the district and town (searched from the start); user rows first.
create view vw_우편주소 as
    select SIDO, GUGUN, DONG,
           btrim(SIDO || ' ' || GUGUN || ' ' || DONG) || '|' || replace(SIDO || GUGUN || DONG, ' ', '') as 간략검색어,
           btrim(GUGUN || ' ' || DONG) as 검색어,
           case when 삭제가능 = 1 then 1 else 0 end as 정렬순서,
           삭제가능
      from 우편주소;

-- The built-in regions: the 17 provinces and their districts.
insert into 우편주소 (SIDO, GUGUN, 삭제가능)
select p.sido, d.gugun, 0
  from (values
    (1, '서울', '종로구,중구,용산구,성동구,광진구,동대문구,중랑구,성북구,강북구,도봉구,노원구,은평구,서대문구,마포구,양천구,강서구,구로구,금천구,영등포구,동작구,관악구,서초구,강남구,송파구,강동구'),
    (2, '경기', '수원시,성남시,의정부시,안양시,부천시,광명시,평택시,동두천시,안산시,고양시,과천시,구리시,남양주시,오산시,시흥시,군포시,의왕시,하남시,용인시,파주시,이천시,안성시,김포시,화성시,광주시,양주시,포천시,여주시,연천군,가평군,양평군'),
    (3, '인천', '중구,동구,미추홀구,연수구,남동구,부평구,계양구,서구,강화군,옹진군'),
    (4, '강원', '춘천시,원주시,강릉시,동해시,태백시,속초시,삼척시,홍천군,횡성군,영월군,평창군,정선군,철원군,화천군,양구군,인제군,고성군,양양군'),
    (5, '충북', '청주시,충주시,제천시,보은군,옥천군,영동군,증평군,진천군,괴산군,음성군,단양군'),
    (6, '충남', '천안시,공주시,보령시,아산시,서산시,논산시,계룡시,당진시,금산군,부여군,서천군,청양군,홍성군,예산군,태안군'),
    (7, '대전', '동구,중구,서구,유성구,대덕구'),
    (8, '세종', '세종시'),
    (9, '경북', '포항시,경주시,김천시,안동시,구미시,영주시,영천시,상주시,문경시,경산시,의성군,청송군,영양군,영덕군,청도군,고령군,성주군,칠곡군,예천군,봉화군,울진군,울릉군'),
    (10, '경남', '창원시,진주시,통영시,사천시,김해시,밀양시,거제시,양산시,의령군,함안군,창녕군,고성군,남해군,하동군,산청군,함양군,거창군,합천군'),
    (11, '대구', '중구,동구,서구,남구,북구,수성구,달서구,달성군,군위군'),
    (12, '부산', '중구,서구,동구,영도구,부산진구,동래구,남구,북구,해운대구,사하구,금정구,강서구,연제구,수영구,사상구,기장군'),
    (13, '울산', '중구,남구,동구,북구,울주군'),
    (14, '전북', '전주시,군산시,익산시,정읍시,남원시,김제시,완주군,진안군,무주군,장수군,임실군,순창군,고창군,부안군'),
    (15, '전남', '목포시,여수시,순천시,나주시,광양시,담양군,곡성군,구례군,고흥군,보성군,화순군,장흥군,강진군,해남군,영암군,무안군,함평군,영광군,장성군,완도군,진도군,신안군'),
    (16, '광주', '동구,서구,남구,북구,광산구'),
    (17, '제주', '제주시,서귀포시')
  ) as p(pos, sido, list)
  cross join lateral unnest(string_to_array(p.list, ',')) with ordinality as d(gugun, n)
 order by p.pos, d.n;
