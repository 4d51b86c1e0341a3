-- One printed freight consignment certificate: the nineteen box texts and the day of its first
-- print (Dates, "yyyy-mm-dd").
create table Sutag (
    ID      bigint generated always as identity primary key,
    Dates   text not null default '',
    ustr1   text default '', ustr2   text default '', ustr3   text default '', ustr4   text default '',
    ustr5   text default '', ustr6   text default '', ustr7   text default '', ustr8   text default '',
    ustr9   text default '', ustr10  text default '', ustr11  text default '', ustr12  text default '',
    ustr13  text default '', ustr14  text default '', ustr15  text default '', ustr16  text default '',
    ustr17  text default '', ustr18  text default '', ustr19  text default ''
);
create index sutag_dates on Sutag (Dates, ID);
