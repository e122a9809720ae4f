-- The local database, tarvellopro.tvl. Codes and market names compare without regard to case.

-- Markets and symbols

CREATE TABLE markt (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Market TEXT COLLATE NOCASE
);
CREATE INDEX markt_by_name ON markt (Market);

CREATE TABLE fondsen (
    codeyahoo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    naamyahoo TEXT COLLATE NOCASE,
    marktid INTEGER,
    typeyahoo TEXT,
    -- The sixteen lists of early versions
    list1 INTEGER DEFAULT 0, list2 INTEGER DEFAULT 0, list3 INTEGER DEFAULT 0, list4 INTEGER DEFAULT 0,
    list5 INTEGER DEFAULT 0, list6 INTEGER DEFAULT 0, list7 INTEGER DEFAULT 0, list8 INTEGER DEFAULT 0,
    list9 INTEGER DEFAULT 0, list10 INTEGER DEFAULT 0, list11 INTEGER DEFAULT 0, list12 INTEGER DEFAULT 0,
    list13 INTEGER DEFAULT 0, list14 INTEGER DEFAULT 0, list15 INTEGER DEFAULT 0, list16 INTEGER DEFAULT 0
);
CREATE INDEX fondsen_by_market ON fondsen (marktid);
CREATE INDEX fondsen_by_name ON fondsen (naamyahoo);

CREATE VIEW query1 AS
    SELECT markt.Market AS Market, markt.id AS id, fondsen.typeyahoo AS TypeYahoo,
           fondsen.codeyahoo AS CodeYahoo, fondsen.naamyahoo AS NaamYahoo
    FROM markt LEFT JOIN fondsen ON markt.id = fondsen.marktid;

-- Lists

CREATE TABLE Lists (
    ListID INTEGER PRIMARY KEY AUTOINCREMENT,
    Listname TEXT,
    formatID INTEGER,
    folder TEXT,
    extension TEXT,
    oi INTEGER DEFAULT 0,
    connectionstring TEXT,
    download INTEGER DEFAULT 0,
    schedule INTEGER DEFAULT 0,
    start TEXT DEFAULT '08:00',
    stop TEXT DEFAULT '17:30',
    interval TEXT DEFAULT '00:00',
    weekend INTEGER DEFAULT 0,
    -- The schedule slots of early versions
    id INTEGER, slist TEXT, dlist TEXT, ilist TEXT, tlist TEXT, elist TEXT
);

CREATE TABLE SymbolsPerList (
    listID INTEGER NOT NULL,
    codeyahoo TEXT COLLATE NOCASE NOT NULL,
    PRIMARY KEY (listID, codeyahoo)
);
CREATE INDEX members_by_code ON SymbolsPerList (codeyahoo);

CREATE VIEW query2 AS
    SELECT SymbolsPerList.listID AS listID, fondsen.codeyahoo AS codeyahoo, fondsen.naamyahoo AS naamyahoo,
           fondsen.typeyahoo AS typeyahoo, markt.Market AS market
    FROM SymbolsPerList
    JOIN fondsen ON fondsen.codeyahoo = SymbolsPerList.codeyahoo
    LEFT JOIN markt ON markt.id = fondsen.marktid;

-- What the last current-quote run could not deliver

CREATE TABLE tbAgain (codeyahoo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, naamyahoo TEXT);
CREATE TABLE tbAgain2 (codeyahoo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, naamyahoo TEXT);
CREATE TABLE vervallen (codeyahoo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY);
CREATE TABLE verworpen (codeyahoo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY);
CREATE TABLE nietgelukt (ticker TEXT COLLATE NOCASE);
CREATE INDEX nietgelukt_by_ticker ON nietgelukt (ticker);
CREATE TABLE newtickers (oldticker TEXT COLLATE NOCASE, newticker TEXT COLLATE NOCASE);

-- How the last historical run went; dates are YYYY-MM-DD

CREATE TABLE history (
    ticker TEXT COLLATE NOCASE,
    naam TEXT,
    startdatum TEXT,
    einddatum TEXT,
    gelukt INTEGER DEFAULT 0,
    nietgelukt INTEGER DEFAULT 0,
    timeout INTEGER DEFAULT 0,
    formatID INTEGER,
    folder TEXT,
    extension TEXT,
    oi INTEGER
);
CREATE INDEX history_by_ticker ON history (ticker);

-- What the last symbol search found to differ from fondsen

CREATE TABLE newticker (marktid INTEGER, codeyahoo TEXT COLLATE NOCASE, naamyahoo TEXT, typeyahoo TEXT);
CREATE TABLE newname (marktid INTEGER, codeyahoo TEXT COLLATE NOCASE, naamyahoo TEXT, typeyahoo TEXT);
CREATE TABLE newmarket (marktid INTEGER, codeyahoo TEXT COLLATE NOCASE, naamyahoo TEXT, typeyahoo TEXT);
CREATE TABLE newtype (marktid INTEGER, codeyahoo TEXT COLLATE NOCASE, naamyahoo TEXT, typeyahoo TEXT);

-- MetaStock securities on disk; map is the path of the data file

CREATE TABLE metastock (ticker TEXT COLLATE NOCASE, map TEXT);
CREATE INDEX metastock_by_ticker ON metastock (ticker);
CREATE TABLE mappen (map TEXT);

-- The forex receiver

CREATE TABLE ddeservers (id INTEGER PRIMARY KEY, application TEXT);
CREATE TABLE ddetickers (
    ticker TEXT COLLATE NOCASE,
    ddeserver INTEGER,
    dde TEXT,
    factor REAL,
    factortype INTEGER
);
CREATE INDEX ddetickers_by_ticker ON ddetickers (ticker);

-- Settings, one row each. global2 gains a column for each key that is used.

CREATE TABLE global2 (LandCode TEXT);
INSERT INTO global2 DEFAULT VALUES;

CREATE TABLE globaal (
    h1 TEXT, h2 TEXT, h3 TEXT, h5 TEXT, h7 TEXT, h8 TEXT, H9 TEXT, H10 TEXT, h11 TEXT,
    metastock TEXT, excel TEXT, stockguru TEXT, prn TEXT,
    select1 INTEGER, select2 INTEGER, select3 INTEGER, select4 INTEGER, select5 INTEGER, select6 INTEGER,
    select7 INTEGER, select8 INTEGER, select9 TEXT, select10 INTEGER, select11 TEXT, select12 INTEGER,
    select13 TEXT,
    selectamibroker INTEGER, selectmetastock INTEGER, selectexcel INTEGER, selectstockguru INTEGER,
    selectprn INTEGER,
    lijst INTEGER, teller2 INTEGER, teller3 INTEGER, teller4 INTEGER, teller5 INTEGER
);
INSERT INTO globaal DEFAULT VALUES;

-- The program relies on these ids.
INSERT INTO markt (id, Market) VALUES
    (58, 'Brussels'), (76, 'Milan'), (80, 'NZSE'), (81, 'Oslo'), (82, 'Stockholm'), (89, 'Indices'),
    (91, 'NYSE'), (93, 'ASX'), (94, 'Amsterdam'), (95, 'London'), (109, 'SES');

INSERT INTO markt (Market) VALUES
    ('AMEX'), ('CBT'), ('CDNX'), ('CME'), ('CMX'), ('HKSE'), ('KOSDAQ'), ('KSE'), ('MCE'), ('NSE'), ('NYB'),
    ('NYM'), ('OPR'), ('Other OTC'), ('SET');
