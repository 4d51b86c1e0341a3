-- Push registrations of some demo members, so the member list offers their tick boxes.
update 차량관리 set C2DM = 'demo-push-' || right(전화번호, 4)
 where 소속회사 = 'demo' and 전화번호 in ('01090341152', '01055862091', '01071486630');
