/*
 * Builds the two HTML pages for a poker site's accounts and real-money details, and holds the
 * script and style sheets they load, all compiled in as text. AccountPage and CashierPage copy a
 * constant template and swap its double-brace tokens for values passed through HtmlEscape; the
 * maintenance notice alone goes in as raw markup. The script does the rest in the browser: it
 * reads market and language from the body's data attributes, fills in the translated texts and
 * calls the service under /operator/api. The constants never change, so calls share no mutable
 * state.
 */
#include "server/operator_pages.h"

namespace server::operator_pages {
namespace {

// The script depends on this markup. startAccountPage attaches click handlers to loginButton and
// joinButton without checking that they exist, and renderAccount fills the userInfo div inside
// rgAccount, which stays hidden until a session is signed in. Elements with a data-text key are
// empty until fillTexts looks the key up in TEXTS. The script tag closes the body because the code
// reads document.body and finds the buttons as soon as it runs; placed in the head without defer,
// it would find neither.
constexpr std::string_view kAccountPage = R"html(<!doctype html>
<html lang="{{LANG}}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vardel Poker</title>
<link rel="stylesheet" href="/operator/static/tulve.css">
<link rel="stylesheet" href="/operator/static/responsive.css">
</head>
<body data-page="account" data-market="{{MARKET}}" data-lang="{{LANG}}" data-source="{{SOURCE}}">
<header class="siteHeader"><span class="logo">&#9824;</span> Vardel Poker</header>
<main class="sitePromo"><h1 data-text="promoTitle"></h1><p data-text="promoText"></p></main>
<div id="rgAccount">
  <div class="brand"><span class="logo">&#9824;</span> Vardel Poker</div>
  <div class="userInfo" hidden></div>
  <div class="actions">
    <button type="button" class="btn oneThird" id="loginButton" data-text="login"></button>
    <button type="button" class="btn oneThird primary" id="joinButton" data-text="join"></button>
  </div>
</div>
{{MAINTENANCE}}
<footer class="siteFooter" data-text="footer"></footer>
<script src="/operator/static/tulve.js"></script>
</body>
</html>
)html";

// The notice carries data-text keys instead of words, so fillTexts translates it with the rest of
// the page. It therefore has to be in the markup sent by the server: fillTexts runs once at page
// start and would miss a block added later. It holds no double-brace tokens. It is a notice and no
// more: the login and join buttons stay on the page and get their handlers as usual.
constexpr std::string_view kMaintenance = R"html(<div id="serverDownForm" class="maintenance">
  <h2 data-text="downTitle"></h2><p data-text="downText"></p>
</div>)html";

// The account script opens this page in an iframe. The rmfBody div starts empty; startCashierPage
// asks for the session and puts in a log-in note, the saved note when rmOkay is set, or a form.
// Form field names become request keys by raising the first letter, so postalCode is sent as
// PostalCode, and errorDetails is read by the same keys. The html delimiter of the raw string is
// needed here: the text has close() directly followed by a double quote, which would end a raw
// string without a delimiter.
constexpr std::string_view kCashierPage = R"html(<!doctype html>
<html lang="{{LANG}}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vardel Poker</title>
<link rel="stylesheet" href="/operator/static/tulve.css">
<link rel="stylesheet" href="/operator/static/responsive.css">
</head>
<body data-page="cashier" data-market="{{MARKET}}" data-lang="{{LANG}}">
<div class="container-fluid">
  <div class="cashier module rmf">
    <button type="button" class="btn close" ng-click="close()" aria-label="Close">&#215;</button>
    <h2 data-text="rmfTitle"></h2>
    <p class="help" data-text="rmfHelp"></p>
    <div id="rmfBody"></div>
  </div>
</div>
<script src="/operator/static/tulve.js"></script>
</body>
</html>
)html";

// One script serves both pages; the body's data-page picks startAccountPage or startCashierPage. A
// new text key must exist at least in en, since text() falls back from the chosen language to en
// and then to the bare key. One dialog is open at a time, because modal() closes the previous one
// first. Sign-up therefore keeps its answers in joining while it moves through openJoin,
// openBirthDate and openTerms, then sends them in a single join call. If the service reports a
// taken name or e-mail, openJoin comes back with both prefilled but the password empty.
constexpr std::string_view kScript = R"js((function () {
  'use strict';
  var TEXTS = {
    en: {
      promoTitle: "Poker, your way", promoText: "Tournaments every hour.",
      login: "Log in", join: "Join", logout: "Log out", signedInAs: "Signed in as {0}",
      username: "User name", password: "Password", email: "E-mail address",
      loginTitle: "Log in to Vardel", joinTitle: "Create your account", next: "Next",
      back: "Back", forgot: "Forgot your password?", noAccount: "No account yet? Join us",
      haveAccount: "Already a member? Log in", forgotTitle: "Reset your password",
      forgotHelp: "Enter your e-mail address and we will send you a link.", send: "Send",
      sent: "If an account uses this address, a link is on its way.",
      dobTitle: "Your date of birth", dobHelp: "You must be 18 or over to play.", birthDate: "Date of birth", day: "DD", month: "MM", year: "YYYY",
      eulaTitle: "Terms and conditions",
      eulaText: "Vardel Poker is for players aged 18 and over. Play responsibly: set your limits and take breaks.",
      accept: "I accept the terms and conditions", create: "Create my account",
      welcomeTitle: "Welcome back", welcomeText: "Good to see you again, {0}.", ok: "OK",
      errLogin: "The user name or the password is not correct.", errTaken: "This user name is taken.",
      errEmailTaken: "This e-mail address already has an account.", errYoung: "You must be 18 or over.",
      errField: "Check the fields marked in red.", errMany: "Too many attempts: wait a few minutes.",
      errNetwork: "The service cannot be reached. Try again.", errAccept: "Accept the terms to go on.",
      errUserEmpty: "Enter a user name.", errUserChars: "Use only letters A–Z, digits and _ . - (no spaces).",
      errUserLength: "Use 3 to 20 characters.", errEmailEmpty: "Enter your e-mail address.",
      errEmail: "Enter an e-mail address such as name@example.com.", errPasswordEmpty: "Enter a password.",
      errPasswordShort: "Use at least 8 characters.", errPasswordLong: "Use at most 128 characters.",
      errDate: "Enter a real date: day, month and a 4-digit year.",
      rmfTitle: "Real-money details", rmfHelp: "To play for real prizes, the law asks us for your details.",
      firstName: "First name", lastName: "Last name", address: "Address", city: "City",
      postalCode: "Postal code", country: "Country", idNumber: "Identity document number",
      backToGame: "Back to the game", save: "Save my details", saved: "Your details are saved. Go back to the game to claim your prize.",
      notSignedIn: "Log in to your account first.",
      downTitle: "Maintenance", downText: "Vardel Poker is being updated. Come back in a few minutes.",
      footer: "Play responsibly. 18+"
    },
    fr: {
      promoTitle: "Le poker, à votre façon", promoText: "Des tournois toutes les heures.",
      login: "Se connecter", join: "S'inscrire", logout: "Se déconnecter", signedInAs: "Connecté : {0}",
      username: "Nom d'utilisateur", password: "Mot de passe", email: "Adresse e-mail",
      loginTitle: "Connexion à Vardel", joinTitle: "Créez votre compte", next: "Suivant",
      back: "Retour", forgot: "Mot de passe oublié ?", noAccount: "Pas encore de compte ? Inscrivez-vous",
      haveAccount: "Déjà membre ? Connectez-vous", forgotTitle: "Réinitialiser le mot de passe",
      forgotHelp: "Saisissez votre adresse e-mail : nous vous enverrons un lien.", send: "Envoyer",
      sent: "Si un compte utilise cette adresse, un lien est en route.",
      dobTitle: "Votre date de naissance", dobHelp: "Vous devez avoir 18 ans ou plus pour jouer.",
      birthDate: "Date de naissance", day: "JJ", month: "MM", year: "AAAA", eulaTitle: "Conditions générales",
      eulaText: "Vardel Poker est réservé aux joueurs de 18 ans et plus. Jouez avec modération : fixez vos limites et faites des pauses.",
      accept: "J'accepte les conditions générales", create: "Créer mon compte",
      welcomeTitle: "Bon retour", welcomeText: "Ravi de vous revoir, {0}.", ok: "OK",
      errLogin: "Le nom d'utilisateur ou le mot de passe est incorrect.", errTaken: "Ce nom d'utilisateur est déjà pris.",
      errEmailTaken: "Cette adresse e-mail a déjà un compte.", errYoung: "Vous devez avoir 18 ans ou plus.",
      errField: "Vérifiez les champs en rouge.", errMany: "Trop de tentatives : patientez quelques minutes.",
      errNetwork: "Le service est injoignable. Réessayez.", errAccept: "Acceptez les conditions pour continuer.",
      errUserEmpty: "Saisissez un nom d'utilisateur.", errUserChars: "Utilisez seulement les lettres A à Z, des chiffres et _ . - (sans espaces).",
      errUserLength: "Utilisez de 3 à 20 caractères.", errEmailEmpty: "Saisissez votre adresse e-mail.",
      errEmail: "Saisissez une adresse e-mail comme nom@exemple.fr.", errPasswordEmpty: "Saisissez un mot de passe.",
      errPasswordShort: "Utilisez au moins 8 caractères.", errPasswordLong: "Utilisez au plus 128 caractères.",
      errDate: "Saisissez une date réelle : jour, mois et année sur 4 chiffres.",
      rmfTitle: "Informations argent réel", rmfHelp: "Pour jouer des prix réels, la loi nous demande vos informations.",
      firstName: "Prénom", lastName: "Nom", address: "Adresse", city: "Ville",
      postalCode: "Code postal", country: "Pays", idNumber: "Numéro de pièce d'identité",
      backToGame: "Retour au jeu", save: "Enregistrer mes informations", saved: "Vos informations sont enregistrées. Revenez au jeu pour réclamer votre prix.",
      notSignedIn: "Connectez-vous d'abord à votre compte.",
      downTitle: "Maintenance", downText: "Vardel Poker est en cours de mise à jour. Revenez dans quelques minutes.",
      footer: "Jouez avec modération. 18+"
    },
    es: {
      promoTitle: "El póquer, a tu manera", promoText: "Torneos cada hora.",
      login: "Entrar", join: "Registrarse", logout: "Cerrar sesión", signedInAs: "Sesión de {0}",
      username: "Nombre de usuario", password: "Contraseña", email: "Correo electrónico",
      loginTitle: "Entra en Vardel", joinTitle: "Crea tu cuenta", next: "Siguiente",
      back: "Atrás", forgot: "¿Has olvidado la contraseña?", noAccount: "¿Aún sin cuenta? Regístrate",
      haveAccount: "¿Ya eres miembro? Entra", forgotTitle: "Restablecer la contraseña",
      forgotHelp: "Escribe tu correo y te enviaremos un enlace.", send: "Enviar",
      sent: "Si una cuenta usa esta dirección, el enlace va de camino.",
      dobTitle: "Tu fecha de nacimiento", dobHelp: "Debes tener 18 años o más para jugar.",
      birthDate: "Fecha de nacimiento", day: "DD", month: "MM", year: "AAAA", eulaTitle: "Términos y condiciones",
      eulaText: "Vardel Poker es para jugadores de 18 años o más. Juega con responsabilidad: fija tus límites y descansa.",
      accept: "Acepto los términos y condiciones", create: "Crear mi cuenta",
      welcomeTitle: "Bienvenido de nuevo", welcomeText: "Nos alegra verte, {0}.", ok: "Aceptar",
      errLogin: "El nombre de usuario o la contraseña no son correctos.", errTaken: "Este nombre de usuario ya existe.",
      errEmailTaken: "Este correo ya tiene una cuenta.", errYoung: "Debes tener 18 años o más.",
      errField: "Revisa los campos en rojo.", errMany: "Demasiados intentos: espera unos minutos.",
      errNetwork: "No se puede conectar con el servicio. Inténtalo de nuevo.", errAccept: "Acepta los términos para seguir.",
      errUserEmpty: "Escribe un nombre de usuario.", errUserChars: "Usa solo letras de la A a la Z, cifras y _ . - (sin espacios).",
      errUserLength: "Usa de 3 a 20 caracteres.", errEmailEmpty: "Escribe tu correo electrónico.",
      errEmail: "Escribe un correo como nombre@ejemplo.es.", errPasswordEmpty: "Escribe una contraseña.",
      errPasswordShort: "Usa al menos 8 caracteres.", errPasswordLong: "Usa como máximo 128 caracteres.",
      errDate: "Escribe una fecha real: día, mes y año con 4 cifras.",
      rmfTitle: "Datos para dinero real", rmfHelp: "Para jugar por premios reales, la ley nos pide tus datos.",
      firstName: "Nombre", lastName: "Apellidos", address: "Dirección", city: "Ciudad",
      postalCode: "Código postal", country: "País", idNumber: "Número de documento de identidad",
      backToGame: "Volver al juego", save: "Guardar mis datos", saved: "Tus datos están guardados. Vuelve al juego para reclamar tu premio.",
      notSignedIn: "Entra primero en tu cuenta.",
      downTitle: "Mantenimiento", downText: "Vardel Poker se está actualizando. Vuelve en unos minutos.",
      footer: "Juega con responsabilidad. +18"
    },
    de: {
      promoTitle: "Poker, wie du es magst", promoText: "Jede Stunde Turniere.",
      login: "Anmelden", join: "Registrieren", logout: "Abmelden", signedInAs: "Angemeldet als {0}",
      username: "Benutzername", password: "Passwort", email: "E-Mail-Adresse",
      loginTitle: "Bei Vardel anmelden", joinTitle: "Konto erstellen", next: "Weiter",
      back: "Zurück", forgot: "Passwort vergessen?", noAccount: "Noch kein Konto? Registrieren",
      haveAccount: "Schon Mitglied? Anmelden", forgotTitle: "Passwort zurücksetzen",
      forgotHelp: "Gib deine E-Mail-Adresse ein, wir senden dir einen Link.", send: "Senden",
      sent: "Falls ein Konto diese Adresse nutzt, ist ein Link unterwegs.",
      dobTitle: "Dein Geburtsdatum", dobHelp: "Du musst mindestens 18 Jahre alt sein.",
      birthDate: "Geburtsdatum", day: "TT", month: "MM", year: "JJJJ", eulaTitle: "Geschäftsbedingungen",
      eulaText: "Vardel Poker ist für Spieler ab 18 Jahren. Spiele verantwortungsvoll: setze dir Limits und mache Pausen.",
      accept: "Ich akzeptiere die Geschäftsbedingungen", create: "Konto erstellen",
      welcomeTitle: "Willkommen zurück", welcomeText: "Schön, dich wiederzusehen, {0}.", ok: "OK",
      errLogin: "Benutzername oder Passwort ist falsch.", errTaken: "Dieser Benutzername ist vergeben.",
      errEmailTaken: "Diese E-Mail-Adresse hat schon ein Konto.", errYoung: "Du musst mindestens 18 Jahre alt sein.",
      errField: "Prüfe die rot markierten Felder.", errMany: "Zu viele Versuche: warte ein paar Minuten.",
      errNetwork: "Der Dienst ist nicht erreichbar. Versuche es erneut.", errAccept: "Akzeptiere die Bedingungen, um fortzufahren.",
      errUserEmpty: "Gib einen Benutzernamen ein.", errUserChars: "Nur Buchstaben A–Z, Ziffern und _ . - (keine Leerzeichen).",
      errUserLength: "Verwende 3 bis 20 Zeichen.", errEmailEmpty: "Gib deine E-Mail-Adresse ein.",
      errEmail: "Gib eine E-Mail-Adresse wie name@beispiel.de ein.", errPasswordEmpty: "Gib ein Passwort ein.",
      errPasswordShort: "Verwende mindestens 8 Zeichen.", errPasswordLong: "Verwende höchstens 128 Zeichen.",
      errDate: "Gib ein echtes Datum ein: Tag, Monat und vierstelliges Jahr.",
      rmfTitle: "Echtgeld-Angaben", rmfHelp: "Für echte Preise verlangt das Gesetz deine Angaben.",
      firstName: "Vorname", lastName: "Nachname", address: "Adresse", city: "Ort",
      postalCode: "Postleitzahl", country: "Land", idNumber: "Ausweisnummer",
      backToGame: "Zurück zum Spiel", save: "Angaben speichern", saved: "Deine Angaben sind gespeichert. Kehre zum Spiel zurück, um deinen Preis abzuholen.",
      notSignedIn: "Melde dich zuerst bei deinem Konto an.",
      downTitle: "Wartung", downText: "Vardel Poker wird aktualisiert. Komm in ein paar Minuten wieder.",
      footer: "Spiele verantwortungsvoll. 18+"
    },
    it: {
      promoTitle: "Il poker, a modo tuo", promoText: "Tornei ogni ora.",
      login: "Accedi", join: "Iscriviti", logout: "Esci", signedInAs: "Accesso come {0}",
      username: "Nome utente", password: "Password", email: "Indirizzo e-mail",
      loginTitle: "Accedi a Vardel", joinTitle: "Crea il tuo account", next: "Avanti",
      back: "Indietro", forgot: "Password dimenticata?", noAccount: "Non hai un account? Iscriviti",
      haveAccount: "Sei già iscritto? Accedi", forgotTitle: "Reimposta la password",
      forgotHelp: "Inserisci il tuo indirizzo e-mail: ti invieremo un link.", send: "Invia",
      sent: "Se un account usa questo indirizzo, il link è in arrivo.",
      dobTitle: "La tua data di nascita", dobHelp: "Devi avere almeno 18 anni per giocare.",
      birthDate: "Data di nascita", day: "GG", month: "MM", year: "AAAA", eulaTitle: "Termini e condizioni",
      eulaText: "Vardel Poker è riservato ai maggiori di 18 anni. Gioca responsabilmente: fissa i tuoi limiti e fai delle pause.",
      accept: "Accetto i termini e le condizioni", create: "Crea il mio account",
      welcomeTitle: "Bentornato", welcomeText: "Che piacere rivederti, {0}.", ok: "OK",
      errLogin: "Il nome utente o la password non sono corretti.", errTaken: "Questo nome utente è già in uso.",
      errEmailTaken: "Questo indirizzo ha già un account.", errYoung: "Devi avere almeno 18 anni.",
      errField: "Controlla i campi in rosso.", errMany: "Troppi tentativi: attendi qualche minuto.",
      errNetwork: "Il servizio non è raggiungibile. Riprova.", errAccept: "Accetta i termini per continuare.",
      errUserEmpty: "Inserisci un nome utente.", errUserChars: "Usa solo lettere dalla A alla Z, cifre e _ . - (senza spazi).",
      errUserLength: "Usa da 3 a 20 caratteri.", errEmailEmpty: "Inserisci il tuo indirizzo e-mail.",
      errEmail: "Inserisci un indirizzo come nome@esempio.it.", errPasswordEmpty: "Inserisci una password.",
      errPasswordShort: "Usa almeno 8 caratteri.", errPasswordLong: "Usa al massimo 128 caratteri.",
      errDate: "Inserisci una data reale: giorno, mese e anno a 4 cifre.",
      rmfTitle: "Dati per denaro reale", rmfHelp: "Per giocare premi reali, la legge ci chiede i tuoi dati.",
      firstName: "Nome", lastName: "Cognome", address: "Indirizzo", city: "Città",
      postalCode: "CAP", country: "Paese", idNumber: "Numero del documento d'identità",
      backToGame: "Torna al gioco", save: "Salva i miei dati", saved: "I tuoi dati sono salvati. Torna al gioco per ritirare il premio.",
      notSignedIn: "Accedi prima al tuo account.",
      downTitle: "Manutenzione", downText: "Vardel Poker è in aggiornamento. Torna tra qualche minuto.",
      footer: "Gioca responsabilmente. 18+"
    },
    pt: {
      promoTitle: "Póquer, à sua maneira", promoText: "Torneios a cada hora.",
      login: "Entrar", join: "Registar", logout: "Sair", signedInAs: "Sessão de {0}",
      username: "Nome de utilizador", password: "Palavra-passe", email: "Endereço de e-mail",
      loginTitle: "Entrar na Vardel", joinTitle: "Crie a sua conta", next: "Seguinte",
      back: "Voltar", forgot: "Esqueceu a palavra-passe?", noAccount: "Ainda sem conta? Registe-se",
      haveAccount: "Já é membro? Entre", forgotTitle: "Repor a palavra-passe",
      forgotHelp: "Indique o seu e-mail e enviaremos uma ligação.", send: "Enviar",
      sent: "Se uma conta usar este endereço, a ligação está a caminho.",
      dobTitle: "A sua data de nascimento", dobHelp: "Tem de ter 18 anos ou mais para jogar.",
      birthDate: "Data de nascimento", day: "DD", month: "MM", year: "AAAA", eulaTitle: "Termos e condições",
      eulaText: "A Vardel Poker é para jogadores com 18 anos ou mais. Jogue com responsabilidade: defina limites e faça pausas.",
      accept: "Aceito os termos e condições", create: "Criar a minha conta",
      welcomeTitle: "Bem-vindo de volta", welcomeText: "É bom vê-lo outra vez, {0}.", ok: "OK",
      errLogin: "O nome de utilizador ou a palavra-passe não estão corretos.", errTaken: "Este nome de utilizador já existe.",
      errEmailTaken: "Este endereço já tem uma conta.", errYoung: "Tem de ter 18 anos ou mais.",
      errField: "Verifique os campos a vermelho.", errMany: "Demasiadas tentativas: aguarde alguns minutos.",
      errNetwork: "Não é possível contactar o serviço. Tente de novo.", errAccept: "Aceite os termos para continuar.",
      errUserEmpty: "Indique um nome de utilizador.", errUserChars: "Use apenas letras de A a Z, algarismos e _ . - (sem espaços).",
      errUserLength: "Use de 3 a 20 caracteres.", errEmailEmpty: "Indique o seu endereço de e-mail.",
      errEmail: "Indique um endereço como nome@exemplo.pt.", errPasswordEmpty: "Indique uma palavra-passe.",
      errPasswordShort: "Use pelo menos 8 caracteres.", errPasswordLong: "Use no máximo 128 caracteres.",
      errDate: "Indique uma data real: dia, mês e ano com 4 algarismos.",
      rmfTitle: "Dados para dinheiro real", rmfHelp: "Para jogar por prémios reais, a lei pede-nos os seus dados.",
      firstName: "Nome próprio", lastName: "Apelido", address: "Morada", city: "Cidade",
      postalCode: "Código postal", country: "País", idNumber: "Número do documento de identificação",
      backToGame: "Voltar ao jogo", save: "Guardar os meus dados", saved: "Os seus dados estão guardados. Volte ao jogo para receber o prémio.",
      notSignedIn: "Entre primeiro na sua conta.",
      downTitle: "Manutenção", downText: "A Vardel Poker está a ser atualizada. Volte dentro de alguns minutos.",
      footer: "Jogue com responsabilidade. 18+"
    },
    ru: {
      promoTitle: "Покер по-вашему", promoText: "Турниры каждый час.",
      login: "Войти", join: "Регистрация", logout: "Выйти", signedInAs: "Вы вошли как {0}",
      username: "Имя пользователя", password: "Пароль", email: "Адрес эл. почты",
      loginTitle: "Вход в Vardel", joinTitle: "Создайте учётную запись", next: "Далее",
      back: "Назад", forgot: "Забыли пароль?", noAccount: "Нет учётной записи? Зарегистрируйтесь",
      haveAccount: "Уже зарегистрированы? Войдите", forgotTitle: "Сброс пароля",
      forgotHelp: "Укажите адрес эл. почты, и мы пришлём ссылку.", send: "Отправить",
      sent: "Если этот адрес привязан к учётной записи, ссылка уже в пути.",
      dobTitle: "Ваша дата рождения", dobHelp: "Играть можно с 18 лет.",
      birthDate: "Дата рождения", day: "ДД", month: "ММ", year: "ГГГГ", eulaTitle: "Условия использования",
      eulaText: "Vardel Poker — для игроков от 18 лет. Играйте ответственно: ставьте лимиты и делайте перерывы.",
      accept: "Я принимаю условия использования", create: "Создать учётную запись",
      welcomeTitle: "С возвращением", welcomeText: "Рады снова вас видеть, {0}.", ok: "OK",
      errLogin: "Неверное имя пользователя или пароль.", errTaken: "Это имя пользователя занято.",
      errEmailTaken: "Этот адрес уже привязан к учётной записи.", errYoung: "Вам должно быть не меньше 18 лет.",
      errField: "Проверьте поля, выделенные красным.", errMany: "Слишком много попыток: подождите несколько минут.",
      errNetwork: "Сервис недоступен. Попробуйте ещё раз.", errAccept: "Примите условия, чтобы продолжить.",
      errUserEmpty: "Введите имя пользователя.", errUserChars: "Только латинские буквы A–Z, цифры и _ . - (без пробелов).",
      errUserLength: "От 3 до 20 символов.", errEmailEmpty: "Введите адрес эл. почты.",
      errEmail: "Введите адрес вида name@example.com.", errPasswordEmpty: "Введите пароль.",
      errPasswordShort: "Не меньше 8 символов.", errPasswordLong: "Не больше 128 символов.",
      errDate: "Введите существующую дату: день, месяц и год из 4 цифр.",
      rmfTitle: "Данные для игры на деньги", rmfHelp: "Для игры на реальные призы закон требует ваши данные.",
      firstName: "Имя", lastName: "Фамилия", address: "Адрес", city: "Город",
      postalCode: "Почтовый индекс", country: "Страна", idNumber: "Номер удостоверения личности",
      backToGame: "Вернуться в игру", save: "Сохранить данные", saved: "Данные сохранены. Вернитесь в игру, чтобы получить приз.",
      notSignedIn: "Сначала войдите в свою учётную запись.",
      downTitle: "Техническое обслуживание", downText: "Vardel Poker обновляется. Вернитесь через несколько минут.",
      footer: "Играйте ответственно. 18+"
    }
  };

  var body = document.body;
  var page = body.getAttribute('data-page');
  var market = body.getAttribute('data-market');

  function cookie(name) {
    var parts = document.cookie ? document.cookie.split('; ') : [];
    for (var i = 0; i < parts.length; i++) {
      var eq = parts[i].indexOf('=');
      if (parts[i].substring(0, eq) === name) return decodeURIComponent(parts[i].substring(eq + 1));
    }
    return '';
  }
  var lang = (body.getAttribute('data-lang') || cookie('LANG') || 'en').toLowerCase().split('-')[0];
  var T = TEXTS[lang] || TEXTS.en;
  function text(key, arg) { return (T[key] || TEXTS.en[key] || key).replace('{0}', arg === undefined ? '' : arg); }
  function el(tag, className, content) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (content !== undefined) e.textContent = content;
    return e;
  }
  function fillTexts(root) {
    var nodes = root.querySelectorAll('[data-text]');
    for (var i = 0; i < nodes.length; i++) nodes[i].textContent = text(nodes[i].getAttribute('data-text'));
  }
  function api(path, data) {
    return fetch('/operator/api/' + path, {
      method: 'POST', credentials: 'same-origin',
      headers: {'Content-Type': 'application/json'}, body: JSON.stringify(data || {})
    }).then(function (r) {
      return r.json().catch(function () { return {}; }).then(function (j) { return {ok: r.ok, status: r.status, data: j}; });
    });
  }
  function raise(name, detail) {
    window.dispatchEvent(detail === undefined ? new Event(name) : new CustomEvent(name, {detail: detail}));
  }

  // --- dialogs
  var open = null;
  function closeModal() {
    if (!open) return;
    if (open.wrap.parentNode) open.wrap.parentNode.removeChild(open.wrap);
    if (open.backdrop.parentNode) open.backdrop.parentNode.removeChild(open.backdrop);
    body.classList.remove('modal-open');
    open = null;
  }
  function field(form, name, type, label) {
    var row = el('label', 'field');
    row.appendChild(el('span', 'label', label));
    var input = el('input');
    input.name = name;
    input.type = type;
    if (name === 'username') input.id = 'qmtulveusernamepopup';
    input.autocomplete = type === 'password' ? 'current-password' : 'off';
    row.appendChild(input);
    form.appendChild(row);
    return input;
  }
  // A date as three boxes (day, month, year) named name + "Day", "Month", "Year": empty until
  // typed, with the parts' placeholders. `value` ("YYYY-MM-DD") fills them.
  var DATE_PARTS = [['Day', 2, 'day'], ['Month', 2, 'month'], ['Year', 4, 'year']];
  function dateField(form, name, label, value) {
    var row = el('div', 'field date');
    row.appendChild(el('span', 'label', label));
    var parts = el('div', 'dateParts');
    var given = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value || '');
    DATE_PARTS.forEach(function (p, i) {
      var input = el('input');
      input.name = name + p[0];
      input.type = 'text';
      input.inputMode = 'numeric';
      input.autocomplete = 'off';
      input.maxLength = p[1];
      input.placeholder = text(p[2]);
      input.setAttribute('aria-label', label + ' (' + text(p[2]) + ')');
      input.className = 'part' + p[0];
      if (given) input.value = given[3 - i];
      parts.appendChild(input);
    });
    row.appendChild(parts);
    form.appendChild(row);
  }
  function dateNames(name) { return DATE_PARTS.map(function (p) { return name + p[0]; }); }
  // "YYYY-MM-DD" of a real day from the three boxes (from 1900 on, as the service takes them);
  // '' otherwise.
  function dateValue(form, name) {
    var v = dateNames(name).map(function (n) { return (form.elements[n].value || '').trim(); });
    if (!/^\d{1,2}$/.test(v[0]) || !/^\d{1,2}$/.test(v[1]) || !/^\d{4}$/.test(v[2]) || v[2] < '1900') return '';
    var d = v[2] + '-' + ('0' + v[1]).slice(-2) + '-' + ('0' + v[0]).slice(-2);
    var day = new Date(d + 'T00:00:00Z');
    return !isNaN(day) && day.toISOString().slice(0, 10) === d ? d : '';
  }
  // What is wrong with a form: the line above its buttons, and for each problem its fields
  // marked red and, when it has a text, that text under them. A problem is a field name (marked
  // only) or {names: [...], text: '...'}.
  function problem(names, key) { return {names: names, text: text(key)}; }
  function clearRow(row) {
    if (!row) return;
    var notes = row.querySelectorAll('.fieldError');
    for (var i = 0; i < notes.length; i++) notes[i].parentNode.removeChild(notes[i]);
    var inputs = row.querySelectorAll('input');
    for (var k = 0; k < inputs.length; k++) { inputs[k].classList.remove('bad'); inputs[k].removeAttribute('aria-invalid'); }
  }
  function clearProblems(form, error) {
    error.hidden = true;
    var rows = form.querySelectorAll('.field');
    for (var i = 0; i < rows.length; i++) clearRow(rows[i]);
  }
  function showProblems(form, error, message, problems) {
    error.textContent = message;
    error.hidden = !message;
    (problems || []).forEach(function (p) {
      if (typeof p === 'string') p = {names: [p], text: ''};
      var first = null;
      p.names.forEach(function (n) {
        var input = form.elements[n];
        if (!input) return;
        input.classList.add('bad');
        input.setAttribute('aria-invalid', 'true');
        first = first || input;
      });
      var row = first && first.closest('.field');
      if (row && p.text) row.appendChild(el('span', 'fieldError', p.text));
    });
  }
  // The sign-up's rules, the service's own: the text key of what is wrong, '' when nothing is.
  function usernameProblem(u) {
    if (!u) return 'errUserEmpty';
    if (!/^[A-Za-z0-9_.-]+$/.test(u)) return 'errUserChars';
    return u.length < 3 || u.length > 20 ? 'errUserLength' : '';
  }
  function emailProblem(m) {
    if (!m) return 'errEmailEmpty';
    var at = m.indexOf('@');
    if (at <= 0 || m.indexOf('@', at + 1) >= 0 || Array.from(m).length > 254) return 'errEmail';
    var local = m.substring(0, at), labels = m.substring(at + 1).split('.');
    if (new TextEncoder().encode(local).length > 64 || /[\x00-\x20\x7f]/.test(local)) return 'errEmail';
    if (labels.length < 2) return 'errEmail';
    for (var i = 0; i < labels.length; i++)
      if (!/^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$/.test(labels[i])) return 'errEmail';
    return '';
  }
  function passwordProblem(p) {
    var length = Array.from(p).length;  // characters, as the service counts them
    if (!length) return 'errPasswordEmpty';
    return length < 8 ? 'errPasswordShort' : length > 128 ? 'errPasswordLong' : '';
  }
  function linkButton(form, label, action) {
    var b = el('button', 'btn link', label);
    b.type = 'button';
    b.addEventListener('click', action);
    form.appendChild(b);
    return b;
  }
  // A dialog: one named form with a close button, a back button and a submit button.
  function modal(name, title, build, submitLabel, onSubmit, onPrevious) {
    closeModal();
    var wrap = el('div', 'tulve-modal');
    var dialog = el('div', 'modal-dialog');
    var form = el('form');
    form.name = name;
    form.noValidate = true;
    var head = el('div', 'modal-header');
    head.appendChild(el('h2', '', title));
    var close = el('button', 'btn close', '\u00d7');
    close.type = 'button';
    close.setAttribute('ng-click', 'close()');
    close.addEventListener('click', closeModal);
    head.appendChild(close);
    form.appendChild(head);
    var error = el('p', 'error');
    error.hidden = true;
    build(form);
    form.appendChild(error);
    var foot = el('div', 'modal-footer');
    var previous = el('button', 'btn previous', text('back'));
    previous.type = 'button';
    previous.setAttribute('ng-click', 'previous()');
    previous.addEventListener('click', function () { if (onPrevious) onPrevious(); else closeModal(); });
    foot.appendChild(previous);
    if (submitLabel) {
      var submit = el('button', 'btn primary', submitLabel);
      submit.type = 'submit';
      foot.appendChild(submit);
    }
    form.appendChild(foot);
    form.addEventListener('submit', function (e) {
      e.preventDefault();
      clearProblems(form, error);
      if (onSubmit) onSubmit(form, function (message, problems) { showProblems(form, error, message, problems); });
    });
    // A field typed in again is no longer marked; with none marked, the line above the buttons goes.
    form.addEventListener('input', function (e) {
      if (e.target.closest) clearRow(e.target.closest('.field'));
      if (!form.querySelector('.bad')) error.hidden = true;
    });
    dialog.appendChild(form);
    wrap.appendChild(dialog);
    var backdrop = el('div', 'modal-backdrop in');
    body.appendChild(backdrop);
    body.appendChild(wrap);
    body.classList.add('modal-open');
    open = {name: name, wrap: wrap, backdrop: backdrop};
    var first = form.querySelector('input');
    if (first) first.focus();
    return form;
  }

  var session = {signedIn: false};
  function detailOf(s, firstLogin) {
    return {username: s.username, email: s.email, KQTK: s.KQTK, KQSG: s.KQSG, WBID: s.WBID, fl: firstLogin ? '1' : '0'};
  }
  function signedIn(s, firstLogin) {
    session = s;
    session.signedIn = true;
    renderAccount();
    closeModal();
    raise('loggedIn', detailOf(s, firstLogin));
  }
  function failure(result, fallback) {
    if (!result || result.status === 0) return text('errNetwork');
    if (result.status === 429) return text('errMany');
    return fallback;
  }

  function openLogin() {
    modal('loginForm', text('loginTitle'), function (form) {
      field(form, 'username', 'text', text('username'));
      field(form, 'password', 'password', text('password'));
      linkButton(form, text('forgot'), openForgot);
      linkButton(form, text('noAccount'), openJoin);
    }, text('login'), function (form, fail) {
      api('login', {Username: form.elements.username.value, Password: form.elements.password.value, Market: market})
        .then(function (r) {
          if (r.ok) return signedIn(r.data, false);
          fail(failure(r, text('errLogin')), ['username', 'password']);
          raise('loginError');
        }, function () { fail(text('errNetwork')); raise('loginError'); });
    });
  }
  function openForgot() {
    modal('forgotPasswordForm', text('forgotTitle'), function (form) {
      form.appendChild(el('p', 'help', text('forgotHelp')));
      field(form, 'email', 'email', text('email'));
    }, text('send'), function (form, fail) {
      var note = form.querySelector('.help');
      note.textContent = text('sent');
    });
  }
  var joining = {};
  function openJoin() {
    modal('accountForm', text('joinTitle'), function (form) {
      field(form, 'username', 'text', text('username')).value = joining.username || '';
      field(form, 'email', 'email', text('email')).value = joining.email || '';
      field(form, 'password', 'password', text('password'));
      linkButton(form, text('haveAccount'), openLogin);
    }, text('next'), function (form, fail) {
      var u = form.elements.username.value, m = form.elements.email.value, p = form.elements.password.value;
      var bad = [];
      [['username', usernameProblem(u)], ['email', emailProblem(m)], ['password', passwordProblem(p)]].forEach(function (f) {
        if (f[1]) bad.push(problem([f[0]], f[1]));
      });
      if (bad.length) return fail(text('errField'), bad);
      joining = {username: u, email: m, password: p};
      openBirthDate();
    });
  }
  function openBirthDate() {
    modal('dobForm', text('dobTitle'), function (form) {
      form.appendChild(el('p', 'help', text('dobHelp')));
      dateField(form, 'birthDate', text('birthDate'), joining.birthDate);
    }, text('next'), function (form, fail) {
      var d = dateValue(form, 'birthDate');
      if (!d) return fail(text('errField'), [problem(dateNames('birthDate'), 'errDate')]);
      var now = new Date();
      var adult = new Date(Date.UTC(now.getUTCFullYear() - 18, now.getUTCMonth(), now.getUTCDate()));
      if (new Date(d + 'T00:00:00Z') > adult) return fail(text('errField'), [problem(dateNames('birthDate'), 'errYoung')]);
      joining.birthDate = d;
      openTerms();
    }, openJoin);
  }
  function openTerms() {
    modal('eulaForm', text('eulaTitle'), function (form) {
      form.appendChild(el('p', 'terms', text('eulaText')));
      var row = el('label', 'check');
      var box = el('input');
      box.type = 'checkbox';
      box.name = 'accept';
      row.appendChild(box);
      row.appendChild(el('span', '', text('accept')));
      form.appendChild(row);
    }, text('create'), function (form, fail) {
      // Not accepted: the sign-up fails here, as when the operator refuses it.
      if (!form.elements.accept.checked) {
        fail(text('errAccept'));
        return raise('loginError');
      }
      api('join', {Username: joining.username, Email: joining.email, Password: joining.password,
                   BirthDate: joining.birthDate, Market: market}).then(function (r) {
        if (r.ok) { joining = {}; return signedIn(r.data, true); }
        var name = r.data && r.data.errorName;
        raise('loginError');
        if (name === 'UsernameNotAvailable' || name === 'EmailAddressNotAvailable') {
          openJoin();
          var again = open && open.wrap.querySelector('form');
          var error = again && again.querySelector('.error');
          var taken = name === 'UsernameNotAvailable' ? problem(['username'], 'errTaken') : problem(['email'], 'errEmailTaken');
          if (error) showProblems(again, error, text('errField'), [taken]);
          return;
        }
        fail(failure(r, text('errField')));
      }, function () { fail(text('errNetwork')); raise('loginError'); });
    }, openBirthDate);
  }
  function openWelcome() {
    modal('sessionInfoForm', text('welcomeTitle'), function (form) {
      form.appendChild(el('p', 'help', text('welcomeText', session.username)));
    }, '', null);
  }

  // --- the account page
  function renderAccount() {
    var info = document.querySelector('#rgAccount .userInfo');
    if (!info) return;
    info.textContent = '';
    info.hidden = !session.signedIn;
    if (session.signedIn) {
      info.appendChild(el('span', '', text('signedInAs', session.username)));
      var out = el('button', 'btn link', text('logout'));
      out.type = 'button';
      out.addEventListener('click', logOut);
      info.appendChild(out);
    }
  }
  function logOut() {
    api('logout').then(function (r) {
      if (!r.ok) return raise('loginError');
      session = {signedIn: false};
      renderAccount();
      raise('loggedOut');
    }, function () { raise('loginError'); });
  }
  function openCashier() {
    var old = document.getElementById('cashierid');
    if (old) old.parentNode.removeChild(old);
    var frame = el('iframe', 'cashierFrame');
    frame.id = 'cashierid';
    frame.src = '/operator/cashier/' + market + '?lang=' + encodeURIComponent(lang);
    body.appendChild(frame);
  }

  function startAccountPage() {
    fillTexts(document);
    var ready = fetch('/operator/api/session', {credentials: 'same-origin'})
      .then(function (r) { return r.json(); })
      .then(function (s) { if (s && s.signedIn) { session = s; renderAccount(); openWelcome(); } })
      .catch(function () {});
    function whenReady(fn) { return function () { ready.then(fn); }; }
    document.getElementById('loginButton').addEventListener('click', openLogin);
    document.getElementById('joinButton').addEventListener('click', openJoin);
    document.addEventListener('logInRequest', whenReady(function () {
      if (session.signedIn) signedIn(session, false); else openLogin();
    }));
    document.addEventListener('openCreateAccountRequest', whenReady(function () {
      if (session.signedIn) signedIn(session, false); else openJoin();
    }));
    document.addEventListener('openRmfRequest', whenReady(function () {
      if (session.signedIn) openCashier(); else openLogin();
    }));
    document.addEventListener('logOutRequest', logOut);
  }

  // --- the cashier page
  function startCashierPage() {
    fillTexts(document);
    var holder = document.getElementById('rmfBody');
    // Saved: the note and the page's own way back into the game (the window event "backToGame").
    function showSaved() {
      holder.textContent = '';
      holder.appendChild(el('p', 'done', text('saved')));
      var back = el('button', 'btn primary', text('backToGame'));
      back.type = 'button';
      back.id = 'backToGame';
      back.addEventListener('click', function () { raise('backToGame'); });
      holder.appendChild(back);
    }
    fetch('/operator/api/session', {credentials: 'same-origin'}).then(function (r) { return r.json(); }).then(function (s) {
      if (!s || !s.signedIn) { holder.appendChild(el('p', 'error', text('notSignedIn'))); return; }
      if (s.rmOkay) return showSaved();
      var form = el('form');
      form.name = 'rmfForm';
      form.noValidate = true;
      // The birth date is the one given at sign-up: not asked again.
      var names = ['firstName', 'lastName', 'address', 'city', 'postalCode', 'country', 'idNumber'];
      names.forEach(function (n) {
        var input = field(form, n, 'text', text(n));
        if (n === 'country') input.value = market === 'int' ? '' : market.toUpperCase();
      });
      var error = el('p', 'error');
      error.hidden = true;
      form.appendChild(error);
      var save = el('button', 'btn primary', text('save'));
      save.type = 'submit';
      form.appendChild(save);
      form.addEventListener('submit', function (e) {
        e.preventDefault();
        var data = {};
        names.forEach(function (n) {
          var key = n.charAt(0).toUpperCase() + n.slice(1);
          data[key] = form.elements[n].value;
          form.elements[n].classList.remove('bad');
        });
        api('rmf', data).then(function (r) {
          if (r.ok) { showSaved(); raise('rmfSaved'); return; }
          var details = (r.data && r.data.errorDetails) || {};
          names.forEach(function (n) {
            var key = n.charAt(0).toUpperCase() + n.slice(1);
            if (details[key]) form.elements[n].classList.add('bad');
          });
          error.textContent = failure(r, r.status === 401 ? text('notSignedIn') : text('errField'));
          error.hidden = false;
        }, function () { error.textContent = text('errNetwork'); error.hidden = false; });
      });
      holder.appendChild(form);
    }).catch(function () { holder.appendChild(el('p', 'error', text('errNetwork'))); });
  }

  if (page === 'account') startAccountPage();
  else if (page === 'cashier') startCashierPage();
})();
)js";

// Layers are set by z-index: backdrop 5, dialog 10, cashier iframe 20, so the cashier covers an
// open dialog. The rule for userInfo with the hidden attribute is needed because display: flex on
// userInfo would otherwise override the browser's own hiding. The dateParts input rules must stay
// below the field input rule: both selectors weigh the same, so the later one wins, and the three
// date boxes would otherwise each ask for the full width. The dialog and cashier panels are
// position: relative so that their absolute close button sits in their own corner.
constexpr std::string_view kStyles =
    R"css(:root { --navy: #0e1a2b; --panel: #16263d; --line: #2b4266; --red: #d7263d; --gold: #f2b134; --text: #f4f6fb; --muted: #a9b6cc; }
* { box-sizing: border-box; }
html, body { margin: 0; min-height: 100%; }
body { background: var(--navy); color: var(--text); font: 17px/1.45 "DejaVu Sans", Arial, sans-serif; }
.logo { color: var(--red); }
.siteHeader { padding: 18px 22px; font-size: 22px; font-weight: bold; border-bottom: 1px solid var(--line); }
.sitePromo { padding: 28px 22px; background: linear-gradient(135deg, #1f3a63, #0e1a2b); }
.sitePromo h1 { margin: 0 0 8px; font-size: 28px; }
.siteFooter { padding: 16px 22px; color: var(--muted); font-size: 14px; }
#rgAccount { margin: 18px; padding: 18px; border-radius: 14px; background: var(--panel); border: 1px solid var(--line); }
#rgAccount .brand { font-size: 24px; font-weight: bold; text-align: center; padding: 6px 0 12px; letter-spacing: .5px; }
.userInfo { display: flex; justify-content: space-between; align-items: center; gap: 10px; padding: 8px 2px; color: var(--muted); }
.userInfo[hidden] { display: none; }
.actions { display: flex; gap: 12px; }
.btn { font: inherit; cursor: pointer; border-radius: 10px; border: 1px solid var(--line); background: #20365a; color: var(--text); padding: 12px 16px; }
.btn.primary { background: var(--red); border-color: var(--red); font-weight: bold; }
.btn.link { display: block; background: none; border: none; color: var(--gold); padding: 6px 0; text-align: left; }
.btn.close { position: absolute; right: 12px; top: 10px; background: none; border: none; font-size: 28px; line-height: 1; padding: 4px 10px; color: var(--muted); }
.oneThird { flex: 1; }
/* The dialog starts below the account box's brand line (the box ends near 110 px). */
.tulve-modal { position: fixed; inset: 0; display: flex; align-items: flex-start; justify-content: center; background: rgba(5, 10, 20, .72); padding: 124px 14px 14px; z-index: 10; overflow-y: auto; }
.modal-backdrop { position: fixed; inset: 0; background: #000; opacity: .5; z-index: 5; }
.modal-dialog { position: relative; width: 100%; max-width: 480px; background: var(--panel); border: 1px solid var(--line); border-radius: 16px; padding: 22px 20px 18px; box-shadow: 0 18px 50px rgba(0, 0, 0, .45); }
.modal-header h2 { margin: 0 34px 14px 0; font-size: 23px; }
.modal-footer { display: flex; justify-content: space-between; gap: 12px; margin-top: 16px; }
.modal-footer .btn { flex: 1; }
.field { display: block; margin: 10px 0; }
.field .label { display: block; color: var(--muted); font-size: 14px; margin-bottom: 4px; }
.field input { width: 100%; font: inherit; padding: 11px 12px; border-radius: 9px; border: 1px solid var(--line); background: #0b1523; color: var(--text); }
.field input.bad { border-color: var(--red); }
.fieldError { display: block; color: #ff8a96; font-size: 14px; margin-top: 5px; }
.dateParts { display: flex; gap: 10px; }
.dateParts input { width: auto; min-width: 0; flex: 2; text-align: center; }
.dateParts input.partYear { flex: 3; }
.field input::placeholder { color: #5d6f8c; }
.check { display: flex; gap: 10px; align-items: center; margin: 12px 0; }
.check input { width: 22px; height: 22px; }
.help, .terms { color: var(--muted); margin: 4px 0 8px; }
.error { color: #ff8a96; margin: 8px 0 0; }
.done { color: #8fe3a8; font-size: 19px; }
.maintenance { margin: 18px; padding: 18px; border-radius: 14px; background: #402026; border: 1px solid var(--red); }
.cashierFrame { position: fixed; inset: 0; width: 100%; height: 100%; border: none; background: var(--navy); z-index: 20; }
.container-fluid { padding: 14px; }
.cashier.module.rmf { position: relative; top: 40px; margin-top: 60px; background: var(--panel); border: 1px solid var(--line); border-radius: 16px; padding: 20px; }
.cashier h2 { margin: 0 34px 8px 0; }
)css";

// Applies from a window width of 900 px: at 899 px the account box stays in the normal flow under
// the promo block, at 900 px it is lifted out and placed near the top right. The 18 px margin of
// the base sheet still counts, so with top: 90px the box's border begins 108 px down. Its 340 px
// width includes padding and border, because the base sheet sets box-sizing to border-box. The box
// gets no z-index, which keeps it below the backdrop and the dialogs.
constexpr std::string_view kResponsiveStyles = R"css(@media (min-width: 900px) {
  body { max-width: 1100px; margin: 0 auto; }
  .sitePromo { padding: 60px 40px; }
  #rgAccount { position: absolute; right: 40px; top: 90px; width: 340px; }
}
)css";

// Changes text in place and leaves it as it is when token does not occur. The token must not be
// empty, since an empty one matches at any position and the loop would not end. Neither token nor
// value may be a view into text itself, because replace moves characters and may reallocate the
// buffer under them. The value goes in exactly as given, so escaping is the caller's task.
void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
  // After a replacement the search resumes behind the inserted value, not at its start, so a value
  // that contains the token is not expanded again and cannot loop for ever. Example: in the
  // account page the first language token starts at offset 28 and is 8 characters long; with the
  // value "fr" those 8 become 2, and the next search starts at 30. An empty value resumes at the
  // same offset, which by then holds the text that followed the token.
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
}

}  // namespace

// Makes text fit for a quoted attribute value or for element content, by replacing the five
// characters that HTML treats specially there. Apply it exactly once per value: text that is
// already escaped gets its ampersands escaped again and would show the entity itself to the
// player. Empty input gives an empty string. Curly braces pass through unchanged, so the result
// can still contain something that looks like a page token; this matters for the order of the
// passes in AccountPage.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  // The input size is the least the result can need, since no character is dropped. Plain values
  // such as "fr" thus fit without growing the string; each escaped character adds 3 to 5 more
  // bytes, and the string grows by itself when that exceeds its capacity.
  out.reserve(text.size());
  // Works byte by byte, which is enough for UTF-8: the bytes of a multi-byte character all have
  // the high bit set, so none of them can equal one of the ASCII characters tested below, and
  // accented or Cyrillic text is copied whole.
  for (char c : text) {
    switch (c) {
      // The result is written to a separate string in a single pass, so the ampersands that the
      // other cases produce are not seen again. With successive replacements over one string, this
      // one would have to run first, or "<" would end up as "&amp;lt;".
      case '&': out += "&amp;"; break;
      // Stops a value from opening an element where it is used as content. Example: "a<b" becomes
      // "a&lt;b", which the browser shows as the original three characters.
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // The case the templates here depend on most: they put market, language and source inside
      // double-quoted attributes, where a bare double quote would end the attribute early and turn
      // the rest of the value into further attributes.
      case '"': out += "&quot;"; break;
      // Covers attributes written in single quotes, which the templates do not use at present but
      // a caller may. The numeric form is understood by any HTML parser, whereas the named form
      // apos was not part of HTML 4.
      case '\'': out += "&#39;"; break;
      // Everything else is copied unchanged, including spaces, line breaks, control bytes and
      // curly braces. A value is therefore suited to quoted attributes; in an unquoted one a space
      // would still end it.
      default: out += c;
    }
  }
  return out;
}

// Fills the account template for one request. The resulting page works by events: on document it
// takes logInRequest, openCreateAccountRequest and openRmfRequest, which wait until the session
// request has finished, and logOutRequest, which does not wait. It answers on window with
// loggedIn, loginError and loggedOut. A failed session request counts as signed out, so a log-in
// request then opens the dialog. Pass the arguments unescaped, as they are escaped here; a second
// escaping would change what the script reads back.
std::string AccountPage(std::string_view market, std::string_view language, std::string_view source,
                        bool maintenance) {
  // The template is a constant shared by all calls, so each call edits its own copy. Tokens are
  // found by their exact spelling, braces included; a token in the template without a matching
  // pass below would reach the browser as it stands.
  std::string page(kAccountPage);
  // Inserted without HtmlEscape because it is markup of this program, not a value: escaped, its
  // tags would show as text. When maintenance is off, the empty value removes the token and leaves
  // a blank line. Going first also means that the passes below would fill any market, language or
  // source token added to the notice.
  ReplaceAll(page, "{{MAINTENANCE}}", maintenance ? kMaintenance : "");
  // The script reads this attribute once and sends it as Market with log-in and sign-up. It also
  // puts it unencoded into the path of the cashier iframe, as in /operator/cashier/fr for "fr", so
  // the market has to be a plain path segment without slashes or question marks. The temporary
  // string from HtmlEscape lives until the end of the full statement, so the view handed to
  // ReplaceAll stays valid during the call.
  ReplaceAll(page, "{{MARKET}}", HtmlEscape(market));
  // Fills two places, the lang attribute of the root element and data-lang on the body. The script
  // lower-cases data-lang and keeps the part before the first hyphen, so "pt-BR" uses the pt
  // texts; a language without texts, such as "nl", gets the English ones. An empty language is
  // allowed: the script then takes the LANG cookie, and "en" if there is none.
  ReplaceAll(page, "{{LANG}}", HtmlEscape(language));
  // The last pass, so text in source that looks like one of the tokens stays as it is: no later
  // pass looks at it, and ReplaceAll does not search inside a value it has just inserted. A new
  // pass for another value should keep this in mind, since escaping leaves braces alone.
  ReplaceAll(page, "{{SOURCE}}", HtmlEscape(source));
  return page;
}

// Works like AccountPage, for a template that has just the market and language tokens; a new token
// in kCashierPage needs its own pass here. The page raises rmfSaved after a successful save and
// backToGame when the player clicks the button on the saved note. Both go to the page's own
// window, so when the account page has opened it in an iframe they are raised on the iframe's
// window, not on the outer one.
std::string CashierPage(std::string_view market, std::string_view language) {
  // Again a private copy, as the template constant must stay intact for the next call.
  std::string page(kCashierPage);
  // Here the market serves to prefill the country field of the details form: "int" leaves it
  // empty, and another market is put there in upper case, so "fr" gives "FR". The player can
  // change the field before saving. An empty market leaves it empty too.
  ReplaceAll(page, "{{MARKET}}", HtmlEscape(market));
  // Fills the root element's lang and the body's data-lang, as on the account page. The account
  // script asks for this page with its own language, already cut down to the part before the
  // hyphen, in the lang query parameter. With an empty language the script falls back to the LANG
  // cookie and then to English, so the page still gets its texts.
  ReplaceAll(page, "{{LANG}}", HtmlEscape(language));
  return page;
}

// Returns a view of a string literal, which lives as long as the program, so the caller may keep
// it and nothing is copied. No per-request value is inserted: market and language reach the script
// through the body's data attributes, and the same bytes suit every page. The literal is raw, so
// backslash sequences in its regular expressions and strings reach the browser untouched. The
// texts include accented and Cyrillic letters; size() counts bytes, not characters, and the pages
// declare UTF-8.
std::string_view Script() { return kScript; }
// Also a view of a constant, valid for the whole run. The sheet covers elements that the script
// creates as well as those in the templates: bad and fieldError for rejected input, partYear for
// the wider year box, tulve-modal and modal-backdrop for dialogs, cashierFrame for the iframe.
// Renaming such a class means changing kScript too, since nothing at compile time ties the two
// texts together.
std::string_view Styles() { return kStyles; }
// Meant to be applied after Styles(), the order in which both templates link the two sheets. The
// selectors weigh the same in both, so the later sheet wins: in the other order the base sheet
// would undo the centred body margin and the wider promo padding, while the account box would
// still move, because the base sheet sets no position for it.
std::string_view ResponsiveStyles() { return kResponsiveStyles; }

}  // namespace server::operator_pages
